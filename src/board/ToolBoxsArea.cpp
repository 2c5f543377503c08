#include "board/ToolBoxsArea.h"

#include <algorithm>

#include "board/ScrewCacheArea.h"
#include "board/ScrewToolBox.h"
#include "board/TQBoard.h"
#include "board/TQItemPools.h"
#include "board/TQPropScrewCache.h"
#include "board/TQ_ScrewItem.h"
#include "board/UnlockBoxBtn.h"
#include "engine/Node.h"
#include "engine/tween/Tweens.h"
#include "framework/ui/DialogManager.h"
#include "rules/TQCtrl.h"

namespace torqly {

void ToolBoxsArea::Bind() {
    poss.clear();
    for (int i = 0; i < 4; ++i)
        poss.emplace_back(node()->Find("Pos" + std::to_string(i)));
    unlockBoxBtn.clear();
    for (int i = 0; i < 2; ++i) {
        engine::Node* n = node()->Find("Unlock" + std::to_string(i));
        unlockBoxBtn.emplace_back(n ? n->GetComponent<UnlockBoxBtn>() : nullptr);
    }
}

engine::Node* ToolBoxsArea::boxesNode() const {
    engine::Node* n = node()->Find("Boxes");
    return n ? n : node();
}

bool ToolBoxsArea::Contains(const ScrewToolBox* b) const {
    return b && std::find(_boxs.begin(), _boxs.end(), b) != _boxs.end();
}

bool ToolBoxsArea::IsSettled() const {
    bool guide = TQBoard::IsGuideRunning();
    for (const ScrewToolBox* b : _boxs) {
        if (!b) continue;
        if (b->isEntering || b->HasMovingScrew()) return false;
        if (b->leftHoleCount() == 0 && !guide) return false;
    }
    return true;
}

void ToolBoxsArea::InitBox() {
    curCount = 2;
    TQCtrl* ctrl = TQBoard::ctrl();
    for (auto& btn : unlockBoxBtn)
        if (UnlockBoxBtn* b = btn.get()) b->Init(ctrl ? ctrl->mode : GameMode::Endless);
    for (ScrewToolBox*& b : _boxs) {
        if (b) b->ReturnToPool();
        b = nullptr;
    }
    // A full box of the last game still shrinking away leaves with it: the new game meets none
    // of its screws.
    std::vector<ScrewToolBox*> leaving;
    engine::Node* boxes = boxesNode();
    for (int i = 0; i < boxes->childCount(); ++i)
        if (ScrewToolBox* b = boxes->GetChild(i)->GetComponent<ScrewToolBox>()) leaving.push_back(b);
    TQItemPools::ReturnAll(leaving);
    _entered.clear();
    NextBox(1, -1);
    NextBox(0, -1);
}

void ToolBoxsArea::NextBox(std::int32_t idx, std::int32_t colorIdx) {
    TQCtrl* ctrl = TQBoard::ctrl();
    auto slot = static_cast<std::size_t>(idx);
    _boxs[slot] = nullptr;
    if (!ctrl || !ctrl->seq) return;
    if (colorIdx < 0) colorIdx = ctrl->seq->NextBoxColor();
    while (colorIdx >= 0) {
        std::int32_t a = 0;
        if (TQPropScrewCache* cache = TQBoard::screwCache()) a = cache->CheckCache(colorIdx);
        if (a != 3) {
            ScrewToolBox* b = TQItemPools::PopScrewBox();
            b->SetColor(colorIdx);
            b->InitScrew(a);
            engine::Node* bn = b->node();
            bn->SetParent(boxesNode(), false);
            bn->localScale = {1, 1};
            if (engine::Node* p = poss[slot].get()) bn->anchoredPosition = p->anchoredPosition;
            bn->SetActive(true);
            b->idx = idx;
            _boxs[slot] = b;
            _entered.push_back(colorIdx);
            return;
        }
        // The reserve alone completed this box (scored when its third screw arrived there).
        colorIdx = ctrl->seq->NextBoxColor();
    }
}

void ToolBoxsArea::MoveBox(ScrewToolBox* b, std::size_t slot, engine::Vector2 from) {
    engine::Node* target = poss[slot].get();
    if (!target) return;
    engine::Node* bn = b->node();
    // A box moved while it was still entering keeps its pending cache pull for when it stops.
    bool pull = b->isEntering || slot == 0;
    engine::Tweens::KillAll(bn, false);
    bn->anchoredPosition = from;
    b->isEntering = pull;
    // The move dies with the box's node, which sits under this row: UseRefs are enough.
    const engine::UseRef<ScrewToolBox> self(b, pull ? 1u : 0u);
    engine::Tweens::DOAnchorPos(bn, target->anchoredPosition, MOVE_TIME)->OnComplete([self] {
        ScrewToolBox* box = self.get();
        if (!box) return;
        box->isEntering = false;
        if (self.tag != 0)
            if (ToolBoxsArea* r = TQBoard::toolBoxsArea()) r->CheckCacheToBox(box);
    });
}

void ToolBoxsArea::DoBoxMove(std::int32_t nextColorIdx) {
    for (std::int32_t j = curCount - 1; j >= 1; --j) {
        auto sj = static_cast<std::size_t>(j);
        if (_boxs[sj] || !_boxs[sj - 1]) continue;
        ScrewToolBox* b = _boxs[sj - 1];
        _boxs[sj] = b;
        _boxs[sj - 1] = nullptr;
        b->idx = j;
        MoveBox(b, sj, b->node()->anchoredPosition);
    }
    NextBox(0, nextColorIdx);
    if (ScrewToolBox* b = _boxs[0]) {
        engine::Vector2 p = poss[0] ? poss[0]->anchoredPosition : engine::Vector2{0, 0};
        MoveBox(b, 0, {p.x - ENTER_SHIFT, p.y});
    }
}

void ToolBoxsArea::CheckCacheToBox(ScrewToolBox* b) {
    // The pull belongs to the box that entered, wherever it stands now.
    if (!b || !Contains(b)) return;
    ScrewCacheArea* cache = TQBoard::screwCacheArea();
    if (!cache) return;
    // Taken out of the member while the screws are added, so a nested pull gets a list of its own.
    std::vector<TQ_ScrewItem*> pulled = std::move(_pulled);
    cache->TryCacheToBox(b->colorIdx, b->leftHoleCount(), pulled);
    for (TQ_ScrewItem* s : pulled)
        b->AddScrew(s, true);
    pulled.clear();
    _pulled = std::move(pulled);
}

bool ToolBoxsArea::TryFillScrew(TQ_ScrewItem* item) {
    for (std::int32_t i = curCount - 1; i >= 0; --i) {
        ScrewToolBox* b = _boxs[static_cast<std::size_t>(i)];
        if (!b || b->colorIdx != item->colorIdx || b->leftHoleCount() <= 0) continue;
        item->RemoveFromGlass();
        b->AddScrew(item, false);
        return true;
    }
    return false;
}

void ToolBoxsArea::OnBoxFull(ScrewToolBox* b) {
    if (!Contains(b)) return;
    _boxs[static_cast<std::size_t>(b->idx)] = nullptr;
    DoBoxMove(-1);
    if (TQScore* score = TQBoard::score()) score->OnBoxFull();
    TQCtrl* ctrl = TQBoard::ctrl();
    if (ctrl && !ctrl->isEndless() && ctrl->seq && ctrl->seq->isBoxFinish() &&
        std::all_of(_boxs.begin(), _boxs.end(), [](const ScrewToolBox* x) { return !x; })) {
        if (ScrewCacheArea* cache = TQBoard::screwCacheArea()) cache->MarkGameEnded();
        quorin::DialogManager::Open("SuccessDialog");
    }
}

void ToolBoxsArea::UnLockNewBox() {
    if (curCount > 3) return;
    curCount += 1;
    std::size_t btn = curCount == 3 ? 0 : 1;
    if (btn < unlockBoxBtn.size())
        if (UnlockBoxBtn* b = unlockBoxBtn[btn].get()) {
            // Shrunk away, the button leaves the scene: a zero-scale graphic must not catch presses.
            engine::Ref<engine::Node> n = b->node();
            engine::Tweens::DOScale(b->node(), 0.0f, MOVE_TIME)->OnComplete([n] {
                if (engine::Node* node = n.get()) node->SetActive(false);
            });
        }
    DoBoxMove(-1);
    TQBoard::Play("item");
}

bool ToolBoxsArea::DoPropBox() {
    TQCtrl* ctrl = TQBoard::ctrl();
    if (!ctrl || !ctrl->seq || ctrl->seq->isBoxFinish()) return false;
    std::int32_t next = ctrl->seq->PeekNextBoxColor();
    ScrewToolBox* target = nullptr;
    for (ScrewToolBox* b : _boxs)
        if (b && b->colorIdx != next) {
            target = b;
            break;
        }
    if (!target) target = _boxs[0];
    if (!target) return false;
    std::vector<std::int32_t> colors;
    for (ScrewToolBox* b : _boxs)
        if (b && std::find(colors.begin(), colors.end(), b->colorIdx) == colors.end())
            colors.push_back(b->colorIdx);
    TQPropScrewCache* cache = TQBoard::screwCache();
    std::int32_t nextColorIdx = ctrl->seq->DoPropBox(
        target->colorIdx, colors, [cache](std::int32_t c) { return cache && cache->IsCountB3(c); });
    const engine::UseRef<ScrewToolBox> self(target);
    std::vector<std::int32_t> screwColors = target->GetScrewColors();
    engine::Vector2 at = target->node()->position();
    _boxs[static_cast<std::size_t>(target->idx)] = nullptr;
    // Screws still flying into the switched box end with it: their colours go to the reserve.
    engine::Tweens::KillAll(target->node(), false);
    target->isEntering = false;
    engine::Tweens::DOScale(target->node(), 0.0f, MOVE_TIME)->OnComplete([self] {
        if (ScrewToolBox* b = self.get()) b->ReturnToPool();
    });
    if (cache) cache->AddScrew(screwColors, at);
    DoBoxMove(nextColorIdx);
    return true;
}

}  // namespace torqly
