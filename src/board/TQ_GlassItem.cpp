#include "board/TQ_GlassItem.h"

#include <algorithm>
#include <cctype>

#include "board/GameArea.h"
#include "board/ScoreItem.h"
#include "board/TQBoard.h"
#include "board/TQColors.h"
#include "board/TQItemPools.h"
#include "board/TQPropScrewCache.h"
#include "board/TQ_ScrewItem.h"
#include "board/ToolBoxsArea.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "rules/G.h"
#include "rules/TQCtrl.h"
#include "rules/TQGlassColor.h"
#include "rules/TQScore.h"

namespace torqly {

namespace {
const engine::Color GREY_PLATE{0.537f, 0.537f, 0.537f, 0.3f};
const engine::Color GREY_RIM{0.694f, 0.694f, 0.694f, 0.5f};
const engine::Color LIVE_RIM{1, 1, 1, 1};
}  // namespace

std::int32_t TQ_GlassItem::COLOR_OFFSET() {
    return TQGlassColor::ColorOffset();
}

engine::Node* TQ_GlassItem::body() const {
    return node() ? node()->Find("Body") : nullptr;
}

void TQ_GlassItem::Bind() {
    engine::Node* b = body();
    engine::Node* g = node()->Find("Body/Glass");
    engine::Node* r = node()->Find("Body/Border");
    glassImg = g ? g->GetComponent<engine::Image>() : nullptr;
    borderImg = r ? r->GetComponent<engine::Image>() : nullptr;
    rgBody = b ? b->GetComponent<engine::Rigidbody2D>() : nullptr;
    collider = b ? b->GetComponent<engine::Collider2D>() : nullptr;
    // Built now, as the pane is made for its pool, rather than when it first falls in play.
    if (engine::Collider2D* c = collider.get()) c->PrepareShapes();
    holes.clear();
    if (!b) return;
    for (int i = 0; i < b->childCount(); ++i) {
        engine::Node* child = b->GetChild(i);
        std::string lower = child->name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (lower.find("hole") == std::string::npos) continue;
        if (auto* img = child->GetComponent<engine::Image>()) holes.emplace_back(img);
    }
    // Each use parents a screw per hole to the pane's node.
    screws.reserve(holes.size());
    node()->ReserveChildren(node()->childCount() + static_cast<int>(holes.size()));
}

engine::Color TQ_GlassItem::paneColor() const {
    const auto& table = TQColors::glass();
    // The modulo keeps the index in range even if the table has been reloaded with fewer colours.
    engine::Color c = table[static_cast<std::size_t>(_colorIdx) % table.size()];
    // The alpha of the table is replaced, so all live panes are equally transparent.
    c.a = GLASS_ALPHA;
    return c;
}

void TQ_GlassItem::Init(std::int32_t floorIdx_, int layer) {
    floorIdx = floorIdx_;
    if (engine::Node* b = body()) b->SetLayer(layer);
    auto count = static_cast<std::int32_t>(TQColors::glass().size());
    // The double modulo keeps the index non-negative: with 5 colours a sum of -1 gives (-1 + 5) %
    // 5 = 4. count is signed for the same reason.
    _colorIdx = ((floorIdx + COLOR_OFFSET()) % count + count) % count;
    if (engine::Image* g = glassImg.get()) g->color = paneColor();
    InitScrews();
}

void TQ_GlassItem::ReturnScrews() {
    TQItemPools::ReturnAll(screws);
}

void TQ_GlassItem::InitScrews() {
    ReturnScrews();
    TQCtrl* ctrl = TQBoard::ctrl();
    engine::Node* b = body();
    for (auto& holeRef : holes) {
        engine::Image* hole = holeRef.get();
        if (!hole || !ctrl || !ctrl->seq) break;
        TQ_ScrewItem* screw = TQItemPools::PopScrew();
        std::int32_t color = ctrl->seq->NextScrewColor();
        engine::Node* sn = screw->node();
        sn->SetParent(node(), false);
        sn->localScale = {1, 1};
        sn->localRotation = 0;
        // From a zero offset, as a new screw starts: where a reused one stood last leaves no
        // trace in the low bits of its new place.
        sn->anchoredPosition = {0, 0};
        sn->SetPosition(hole->node()->position());
        screw->AttachTo(rgBody.get(), hole->node()->anchoredPosition);
        screw->Init(this, floorIdx, color);
        sn->SetActive(true);
        screws.push_back(screw);
    }
    (void)b;
}

void TQ_GlassItem::SetGrey(bool isGrey) {
    // A fade still running from DoUnGrey would otherwise overwrite the colours set here.
    engine::Tweens::KillAll(glassImg.get());
    engine::Tweens::KillAll(borderImg.get());
    if (engine::Image* g = glassImg.get()) g->color = isGrey ? GREY_PLATE : paneColor();
    if (engine::Image* r = borderImg.get()) r->color = isGrey ? GREY_RIM : LIVE_RIM;
    for (auto& h : holes)
        if (engine::Image* img = h.get()) img->SetEnabled(!isGrey);
    // A grey pane is taken out of the physics, so it stays put until it is live.
    if (engine::Rigidbody2D* rb = rgBody.get()) rb->SetSimulated(!isGrey);
    for (TQ_ScrewItem* s : screws)
        if (s) s->SetGrey(isGrey);
    _isGrey = isGrey;
}

void TQ_GlassItem::DoUnGrey() {
    if (!_isGrey) return;
    _isGrey = false;
    if (engine::Image* g = glassImg.get())
        engine::Tweens::DOColor(g, paneColor(), UNGREY_TIME)->SetEase(engine::Ease::Linear);
    if (engine::Image* r = borderImg.get())
        engine::Tweens::DOColor(r, LIVE_RIM, UNGREY_TIME)->SetEase(engine::Ease::Linear);
    for (auto& h : holes)
        if (engine::Image* img = h.get()) img->SetEnabled(true);
    if (engine::Rigidbody2D* rb = rgBody.get()) rb->SetSimulated(true);
    for (TQ_ScrewItem* s : screws)
        if (s) s->SetHeadAlpha(0);
    // The tween dies with the pane's glass image, which sits under the pane: a UseRef is enough.
    const engine::UseRef<TQ_GlassItem> self(this);
    engine::Tweens::Value<int>(0, 1, UNGREY_TIME,
                               [self](int v) {
                                   if (TQ_GlassItem* pane = self.get())
                                       for (TQ_ScrewItem* s : pane->screws)
                                           if (s) s->SetHeadAlpha(static_cast<float>(v));
                               })
        ->SetEase(engine::Ease::Linear)
        ->SetTarget(glassImg.get());
}

// Takes the screw off the list and pushes the pane sideways if it hangs badly: no screw left, or a
// single one at or below the pane's centre line. A last screw at y = -20 leads to a push, one at y
// = 15 does not.
void TQ_GlassItem::OnScreawRemove(TQ_ScrewItem* screw) {
    auto it = std::find(screws.begin(), screws.end(), screw);
    if (it != screws.end()) screws.erase(it);
    bool push = screws.empty() || (screws.size() == 1 && screws[0]->node()->localPosition().y <= 0);
    if (!push) return;
    if (engine::Rigidbody2D* rb = rgBody.get())
        rb->AddForce({node()->position().x < 0 ? -PUSH_FORCE : PUSH_FORCE, 0}, engine::ForceMode2D::Force);
}

// Clears the pane in one blow. Screws go into a fitting box where possible; the others are scored
// here and counted in the reserve, and their items go back to the pool along with the pane.
void TQ_GlassItem::OnHammer() {
    ToolBoxsArea* boxes = TQBoard::toolBoxsArea();
    // Runs from the back and checks k again, because the list can shrink while a screw is handed
    // to a box.
    for (std::size_t k = screws.size(); k-- > 0;) {
        if (k >= screws.size()) continue;
        TQ_ScrewItem* screw = screws[k];
        if (!screw) continue;
        if (boxes && boxes->TryFillScrew(screw)) continue;
        std::int32_t combo = 1;
        if (TQScore* score = TQBoard::score()) combo = score->OnScrewInBox();
        engine::Vector2 at = screw->node()->position();
        ScoreItem::PopAndShow(at, 10, combo);
        if (TQPropScrewCache* cache = TQBoard::screwCache()) cache->AddScrew(screw->colorIdx, at);
    }
    // The area is told before the pane is recycled, as recycling sets floorIdx to 0 and empties
    // the screws.
    if (GameArea* area = TQBoard::gameArea()) area->OnGlassDown(this);
    ReturnToPool();
    TQBoard::Play("glass_crush");
}

std::vector<std::int32_t> TQ_GlassItem::GetScrewColors() const {
    std::vector<std::int32_t> out;
    for (TQ_ScrewItem* s : screws)
        if (s) out.push_back(s->colorIdx);
    return out;
}

void TQ_GlassItem::OnRecycle() {
    ReturnScrews();
    floorIdx = 0;
    engine::Tweens::KillAll(glassImg.get());
    engine::Tweens::KillAll(borderImg.get());
    if (engine::Node* b = body()) {
        // Physics moves the body relative to the pane's root, so it has to be put back for the
        // next use.
        b->SetLocalPosition({0, 0});
        b->localRotation = 0;
        b->localScale = {1, 1};
    }
    if (engine::Rigidbody2D* rb = rgBody.get()) {
        // Leftover speed would set the pane moving as soon as it is simulated again.
        rb->SetVelocity({0, 0});
        rb->SetAngularVelocity(0);
    }
    NodeRecycleItem2D::OnRecycle();
}

void TQ_GlassItem::Properties(engine::PropertyArchive& a) {
    NodeRecycleItem2D::Properties(a);
    a.Property("glassId", glassId);
}

}  // namespace torqly
