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
    engine::Ref<engine::Text> text = scoreText;
    if (target < _lastScore) {
        engine::Tweens::KillAll(node(), false);
        _lastScore = target;
        if (engine::Text* t = text.get()) t->text = std::to_string(target);
        return;
    }
    if (target == _lastScore) return;
    engine::Tweens::Value<int>(_lastScore, target, COUNT_TIME,
                               [text](int v) {
                                   if (engine::Text* t = text.get()) t->text = std::to_string(v);
                               })
        ->SetEase(engine::Ease::Linear)
        ->SetTarget(node());
    _lastScore = target;
}

}  // namespace torqly
