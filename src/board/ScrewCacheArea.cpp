#include "board/ScrewCacheArea.h"

#include <algorithm>

#include "board/TQAnalytics.h"
#include "board/TQBoard.h"
#include "board/TQPropScrewCache.h"
#include "board/TQ_ScrewItem.h"
#include "board/ToolBoxsArea.h"
#include "engine/Node.h"
#include "engine/tween/Tweens.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "rules/TQScore.h"

namespace torqly {

namespace {
float HoleX(int i, int n) {
    return ScrewCacheArea::GetPosX(i, n / 2, n % 2 == 1);
}
}  // namespace

// Centres the row on 0. Five holes (mid 2, odd) run from -128 to 128; six (mid 3, even) are
// shifted by half a gap and run from -160 to 160.
float ScrewCacheArea::GetPosX(int idx, int mid, bool isOdd) {
    return HOLE_GAP * static_cast<float>(idx - mid) + (isOdd ? 0.0f : HOLE_GAP / 2);
}

void ScrewCacheArea::Bind() {
    holes.clear();
    // A missing child still takes an entry, as a null reference, so later holes keep their index.
    for (int i = 0; i < MAX_HOLES; ++i)
        holes.emplace_back(node()->Find("Hole" + std::to_string(i)));
}

void ScrewCacheArea::Init() {
    curCount = START_HOLES;
    for (TQ_ScrewItem*& s : _screws) {
        if (s) s->ReturnToPool();
        s = nullptr;
    }
    _judgePending = false;
    _endOpen = false;
    _ended = false;
    for (int i = 0; i < MAX_HOLES; ++i) {
        engine::Node* h = holes[static_cast<std::size_t>(i)].get();
        if (!h) continue;
        // An unlock animation from the previous game could still be moving or scaling the hole.
        engine::Tweens::KillAll(h, false);
        h->localScale = {1, 1};
        if (i < curCount) {
            h->anchoredPosition = {HoleX(i, curCount), 0};
            h->SetActive(true);
        } else {
            h->SetActive(false);
        }
    }
}

bool ScrewCacheArea::TryFillScrew(TQ_ScrewItem* screw) {
    for (std::int32_t i = 0; i < curCount; ++i) {
        auto si = static_cast<std::size_t>(i);
        if (_screws[si] || !holes[si]) continue;
        screw->RemoveFromGlass();
        screw->node()->SetParent(holes[si].get(), true);
        // The screw travels under a hole of this row, so its trip dies with the row.
        const engine::UseRef<ScrewCacheArea> self(this);
        screw->DoMovePos({0, 0}, false, [self] {
            if (ScrewCacheArea* c = self.get()) c->OnArrive();
        });
        _screws[si] = screw;
        if (TQScore* score = TQBoard::score()) score->OnScrewInCache();
        return true;
    }
    return false;
}

std::int32_t ScrewCacheArea::ScrewCount() const {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < curCount; ++i)
        n += _screws[static_cast<std::size_t>(i)] != nullptr;
    return n;
}

void ScrewCacheArea::OnArrive() {
    _judgePending = true;
    Judge();
}

void ScrewCacheArea::Update() {
    if (_judgePending) Judge();
}

// The early returns for unsettled boxes and moving screws leave _judgePending set, which makes
// Update try again next frame.
void ScrewCacheArea::Judge() {
    if (isEndOpen()) {
        _judgePending = false;
        return;
    }
    // A box completing, entering or taking cached screws may still free holes: wait for it.
    ToolBoxsArea* row = TQBoard::toolBoxsArea();
    if (row && !row->IsSettled()) return;
    // A screw still flying into the row lands soon and judges again.
    for (const TQ_ScrewItem* s : _screws)
        if (s && s->isMoving()) return;
    _judgePending = false;
    std::int32_t count = ScrewCount();
    // With five open holes, five screws end the game and four bring up the clear offer, provided
    // clearPopNum is still 0.
    if (count == curCount) {
        OnFull();
        return;
    }
    TQAnalytics* ana = TQBoard::ana();
    if (count == curCount - 1 && ana && ana->clearPopNum == 0 &&
        (!TQBoard::isEndless() || G::Get().isShowAllPropInEndless))
        quorin::DialogManager::Open("ClearCacheDialog");
}

void ScrewCacheArea::OnFull() {
    // Set before any dialog opens, so isEndOpen already holds back further judging.
    _endOpen = true;
    if (quorin::DialogManager::IsDialogShowing("ClearCacheDialog"))
        quorin::DialogManager::Close("ClearCacheDialog");
    ToolBoxsArea* row = TQBoard::toolBoxsArea();
    // The relive offer leaves _ended false so that OnRescued can resume the game; the other branch
    // is final.
    if (TQBoard::isEndless() && row && row->curCount < 4) {
        quorin::DialogManager::Open("Relive1Dialog");
    } else {
        _ended = true;
        quorin::DialogManager::Open("FailedDialog");
    }
}

void ScrewCacheArea::OnRescued() {
    if (_ended) return;
    _endOpen = false;
    // The row is judged afresh, so one that is still full ends up in OnFull again.
    _judgePending = true;
}

std::vector<TQ_ScrewItem*> ScrewCacheArea::TryCacheToBox(std::int32_t colorIdx, std::int32_t leftHoleCount) {
    std::vector<TQ_ScrewItem*> list;
    TryCacheToBox(colorIdx, leftHoleCount, list);
    return list;
}

void ScrewCacheArea::TryCacheToBox(std::int32_t colorIdx, std::int32_t leftHoleCount,
                                   std::vector<TQ_ScrewItem*>& list) {
    list.clear();
    for (std::int32_t i = curCount - 1; i >= 0; --i) {
        if (static_cast<std::int32_t>(list.size()) >= leftHoleCount) break;
        TQ_ScrewItem*& s = _screws[static_cast<std::size_t>(i)];
        if (s && s->colorIdx == colorIdx) {
            list.push_back(s);
            s = nullptr;
        }
    }
}

// Lists each colour once, in the same right-to-left order: holes holding 2, 1, 3, 1 give 1, 3, 2.
std::vector<std::int32_t> ScrewCacheArea::GetCurColors() const {
    std::vector<std::int32_t> out;
    for (std::int32_t i = curCount - 1; i >= 0; --i) {
        const TQ_ScrewItem* s = _screws[static_cast<std::size_t>(i)];
        if (s && std::find(out.begin(), out.end(), s->colorIdx) == out.end()) out.push_back(s->colorIdx);
    }
    return out;
}

void ScrewCacheArea::ClearAfterAD() {
    TQPropScrewCache* cache = TQBoard::screwCache();
    for (TQ_ScrewItem*& s : _screws) {
        if (!s) continue;
        // Colour and position are read before the screw is recycled.
        if (cache) cache->AddScrew(s->colorIdx, s->node()->position());
        s->ReturnToPool();
        s = nullptr;
    }
}

void ScrewCacheArea::UnLockNewHole() {
    if (curCount >= MAX_HOLES) return;
    curCount += 1;
    int n = curCount;
    // The new hole is left out of the slide. Going from five to six, the old holes move to -160
    // through 96 while the new one is placed directly at 160 and grows from nothing.
    for (int i = 0; i + 1 < n; ++i)
        if (engine::Node* h = holes[static_cast<std::size_t>(i)].get())
            engine::Tweens::DOAnchorPosX(h, HoleX(i, n), MOVE_TIME)->SetEase(engine::Ease::Linear);
    if (engine::Node* h = holes[static_cast<std::size_t>(n - 1)].get()) {
        h->anchoredPosition = {HoleX(n - 1, n), 0};
        h->SetActive(true);
        h->localScale = {0, 0};
        engine::Tweens::DOScale(h, 1.0f, MOVE_TIME);
    }
    TQBoard::Play("item");
}

}  // namespace torqly
