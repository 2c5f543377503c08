#include "board/BoardView.h"

#include "board/GameArea.h"
#include "board/GameAreaFloor.h"
#include "board/ScrewToolBox.h"
#include "board/TQBoard.h"
#include "board/TQ_GlassItem.h"
#include "board/TQ_ScrewItem.h"
#include "board/ToolBoxsArea.h"
#include "engine/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "rules/TQCtrl.h"
#include "rules/TQScore.h"
#include "rules/TQSequenceLevel.h"

namespace torqly {

bool BoardView::hasGame() {
    return TQBoard::ctrl() != nullptr;
}

std::uint32_t BoardView::gameSerial() {
    return TQBoard::gameSerial();
}

std::int32_t BoardView::seed() {
    const TQCtrl* ctrl = TQBoard::ctrl();
    return ctrl ? ctrl->mission : 0;
}

bool BoardView::isLevel() {
    const TQCtrl* ctrl = TQBoard::ctrl();
    return ctrl && ctrl->mode == GameMode::Level;
}

std::int32_t BoardView::levelId() {
    const TQCtrl* ctrl = TQBoard::ctrl();
    if (!ctrl || ctrl->mode != GameMode::Level) return 0;
    const auto* seq = dynamic_cast<const TQSequenceLevel*>(ctrl->seq.get());
    return seq && seq->level() ? seq->level()->id : 0;
}

std::int32_t BoardView::score() {
    const TQScore* s = TQBoard::score();
    return s ? s->totalScore : 0;
}

std::vector<std::int32_t> BoardView::dealtFloors() {
    const GameArea* area = TQBoard::gameArea();
    return area ? area->dealtFloors() : std::vector<std::int32_t>{};
}

std::vector<std::int32_t> BoardView::enteredColors() {
    const ToolBoxsArea* row = TQBoard::toolBoxsArea();
    return row ? row->enteredColors() : std::vector<std::int32_t>{};
}

std::vector<std::int32_t> BoardView::floorsOnBoard() {
    std::vector<std::int32_t> ids;
    const GameArea* area = TQBoard::gameArea();
    if (!area) return ids;
    const std::vector<std::int32_t>& dealt = area->dealtFloors();
    for (const GameAreaFloor* f : area->floors)
        if (!f->isEmpty() && f->floorIdx >= 0 && static_cast<std::size_t>(f->floorIdx) < dealt.size())
            ids.push_back(dealt[static_cast<std::size_t>(f->floorIdx)]);
    return ids;
}

std::int32_t BoardView::boxesInRow() {
    const ToolBoxsArea* row = TQBoard::toolBoxsArea();
    if (!row) return 0;
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < row->curCount; ++i)
        if (row->box(static_cast<std::size_t>(i))) ++n;
    return n;
}

void BoardView::openBoxColors(std::vector<std::int32_t>& out) {
    out.clear();
    const ToolBoxsArea* row = TQBoard::toolBoxsArea();
    if (!row) return;
    for (std::int32_t i = 0; i < row->curCount; ++i)
        if (const ScrewToolBox* b = row->box(static_cast<std::size_t>(i)); b && b->leftHoleCount() > 0)
            out.push_back(b->colorIdx);
}

bool BoardView::isPressable(const Screw& screw, std::vector<engine::RaycastResult>& hits) {
    engine::EventSystem::RaycastAll(engine::Input::ScreenPointOf(*screw.head), hits);
    return !hits.empty() && hits[0].node && hits[0].node->IsChildOf(screw.node);
}

void BoardView::screws(std::vector<Screw>& out) {
    out.clear();
    const GameArea* area = TQBoard::gameArea();
    if (!area) return;
    for (const GameAreaFloor* f : area->floors) {
        for (const TQ_GlassItem* pane : f->glasses) {
            for (const TQ_ScrewItem* s : pane->screws) {
                const engine::Image* head = s->screwImg.get();
                if (!head || !head->enabled() || !s->glass) continue;
                out.push_back({head->node(), s->node(), s->colorIdx, s->floorIdx, s->node()->position(),
                               area->IsScrewCanMove(s)});
            }
        }
    }
}

const engine::Node* BoardView::headOf(const TQ_ScrewItem* screw) {
    if (!screw || !screw->glass || !screw->screwImg) return nullptr;
    return screw->screwImg->node();
}

bool BoardView::rewardAdReady() {
    const auto& services = TQBoard::services();
    return services.canShowRewardAd && services.canShowRewardAd();
}

bool BoardView::hasLoosePane() {
    const GameArea* area = TQBoard::gameArea();
    if (!area) return false;
    for (const GameAreaFloor* f : area->floors)
        for (const TQ_GlassItem* pane : f->glasses)
            if (pane->screws.empty()) return true;
    return false;
}

}  // namespace torqly
