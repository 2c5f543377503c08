#include "board/TopScore.h"

#include <string>

#include "board/TQBoard.h"
#include "engine/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "framework/loop/Timer.h"
#include "rules/TQScore.h"

namespace torqly {

void TopScore::Bind() {
    engine::Node* t = node()->Find("Score");
    scoreText = t ? t->GetComponent<engine::Text>() : nullptr;
}

void TopScore::OnScoreChange() {
    quorin::Timer::Pop()
        ->SetKey(REFRESH_KEY)
        ->Delay(REFRESH_DELAY)
        ->Action([] {
            if (TopScore* top = TQBoard::topScore()) top->Fresh();
        })
        ->Execute();
}

void TopScore::Fresh() {
    if (TQBoard::IsGuideRunning()) return;
    TQScore* score = TQBoard::score();
    if (!score) return;
    std::int32_t target = score->totalScore;
    if (target < _lastScore) {
        engine::Tweens::KillAll(this, false);
        _lastScore = target;
        if (engine::Text* t = scoreText.get()) t->text = std::to_string(target);
        return;
    }
    if (target == _lastScore) return;
    // The count-up is this display's own tween, so it dies with it and its step can hold a plain
    // pointer (no heap block per refresh).
    engine::Tweens::Value<int>(_lastScore, target, COUNT_TIME,
                               [top = this](int v) {
                                   if (engine::Text* t = top->scoreText.get()) t->text = std::to_string(v);
                               })
        ->SetEase(engine::Ease::Linear)
        ->SetTarget(this);
    _lastScore = target;
}

}  // namespace torqly
