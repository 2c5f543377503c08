#include "board/ScrewToolBox.h"

#include <algorithm>

#include "board/ScoreItem.h"
#include "board/TQBoard.h"
#include "board/TQColors.h"
#include "board/TQItemPools.h"
#include "board/TQPropScrewCache.h"
#include "board/TQ_ScrewItem.h"
#include "board/ToolBoxsArea.h"
#include "core/Log.h"
#include "engine/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "framework/res/AtlasManager.h"
#include "rules/TQScore.h"

namespace torqly {

void ScrewToolBox::Bind() {
    img = node()->GetComponent<engine::Image>();
    _screws.reserve(3);
    holes.clear();
    for (int i = 0; i < 3; ++i)
        holes.emplace_back(node()->Find("Hole" + std::to_string(i)));
}

void ScrewToolBox::SetColor(std::int32_t colorIdx_) {
    colorIdx = colorIdx_;
    if (engine::Image* i = img.get())
        i->SetSprite(quorin::AtlasManager::GetSprite(TQColors::ATLAS, TQColors::BoxSprite(colorIdx)));
}

// Places ready-made screws straight into the free holes, with no travel, no score and no call to
// OnFull. It stops at three whatever count says: with one screw inside and count 3, two are added.
void ScrewToolBox::InitScrew(std::int32_t count) {
    for (std::int32_t i = 0; i < count && _screws.size() < 3; ++i) {
        TQ_ScrewItem* screw = TQItemPools::PopScrew();
        engine::Node* sn = screw->node();
        sn->SetParent(node(), false);
        // A pooled screw may still carry the scale and rotation of its last use.
        sn->localScale = {1, 1};
        sn->localRotation = 0;
        // The size before the push is the index of the first free hole: 0 for an empty box, 2 for
        // the last one.
        if (engine::Node* h = holes[_screws.size()].get()) sn->anchoredPosition = h->anchoredPosition;
        screw->Init(nullptr, 0, colorIdx);
        sn->SetActive(true);
        _screws.push_back(screw);
    }
}

void ScrewToolBox::AddScrew(TQ_ScrewItem* screw, bool formCache) {
    if (_screws.size() >= 3) {
        engine::Log::Error(std::string("ScrewToolBox.AddScrew Error Count > 3,  formCache:") +
                           (formCache ? "True" : "False"));
        if (TQPropScrewCache* cache = TQBoard::screwCache())
            cache->AddScrew(screw->colorIdx, screw->node()->position());
        screw->ReturnToPool();
        return;
    }
    _screws.push_back(screw);
    bool full = _screws.size() == 3;
    screw->node()->SetParent(node(), true);
    std::size_t h = std::min<std::size_t>(_screws.size() - 1, 2);
    std::int32_t combo = 1;
    if (TQScore* score = TQBoard::score()) combo = score->OnScrewInBox();
    engine::Node* hole = holes[h].get();
    engine::Vector2 target = hole ? hole->anchoredPosition : engine::Vector2{0, 0};
    // The screw travels under this box, so its trip dies with the box: a UseRef (tagged with the
    // hole) keeps the callback in std::function's small buffer; the rest waits in the hole's slot.
    _arrivals[h] = {combo, full};
    const engine::UseRef<ScrewToolBox> self(this, static_cast<std::uint32_t>(h));
    screw->DoMovePos(target, true, [self] {
        // Only a box still in this use (its handle) and still in the row takes the arrival.
        ScrewToolBox* box = self.get();
        ToolBoxsArea* row = TQBoard::toolBoxsArea();
        if (!box || !row || !row->Contains(box)) return;
        const std::size_t h = self.tag;
        const auto [combo, full] = box->_arrivals[h];
        engine::Vector2 at = box->node()->position();
        if (engine::Node* hn = box->holes[h].get()) at = hn->position();
        ScoreItem::PopAndShow(at, 10, combo);
        // The tutorial moves on only once the screw is in: a press before that cannot empty the box
        // under a screw still on its way.
        if (TQBoard::IsGuideRunning()) {
            if (const auto& step2 = TQBoard::services().guideStep2) step2();
        } else if (full) {
            box->OnFull();
        }
    });
}

void ScrewToolBox::OnFull() {
    ToolBoxsArea* row = TQBoard::toolBoxsArea();
    if (!row || !row->Contains(this)) return;
    TQBoard::Play("toolbox_crush");
    row->OnBoxFull(this);
    const engine::UseRef<ScrewToolBox> self(this);
    engine::Tweens::DOScale(node(), 0.0f, SHRINK_TIME)->OnComplete([self] {
        if (ScrewToolBox* box = self.get()) box->ReturnToPool();
    });
    ScoreItem::PopAndShow(node()->position(), 50, 0);
}

// Colours in hole order, including screws that are still travelling.
std::vector<std::int32_t> ScrewToolBox::GetScrewColors() const {
    std::vector<std::int32_t> out;
    for (TQ_ScrewItem* s : _screws)
        out.push_back(s->colorIdx);
    return out;
}

bool ScrewToolBox::HasMovingScrew() const {
    return std::any_of(_screws.begin(), _screws.end(), [](const TQ_ScrewItem* s) { return s->isMoving(); });
}

void ScrewToolBox::OnRecycle() {
    engine::Tweens::KillAll(node(), false);
    node()->localScale = {1, 1};
    isEntering = false;
    TQItemPools::ReturnAll(_screws);
    NodeRecycleItem2D::OnRecycle();
}

}  // namespace torqly
