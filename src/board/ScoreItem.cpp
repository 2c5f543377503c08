#include "board/ScoreItem.h"

#include <cstdio>

#include "board/TQBoard.h"
#include "board/TQItemPools.h"
#include "board/TopScore.h"
#include "engine/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "rules/TQConst.h"

namespace torqly {

void ScoreItem::Bind() {
    text = node()->GetComponent<engine::Text>();
    if (!text)
        if (engine::Node* t = node()->Find("Text")) text = t->GetComponent<engine::Text>();
}

std::string ScoreItem::FormatScore(std::int32_t score, std::int32_t combo) {
    if (combo < 2 || combo >= static_cast<std::int32_t>(TQConst::SCORE_COMBO.size()))
        return std::to_string(score);
    float factor = static_cast<float>(TQConst::SCORE_COMBO[static_cast<std::size_t>(combo)]) * 0.1f;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(factor));
    return std::to_string(TQConst::SCORE_COMBO[0]) + "x" + buf;
}

void ScoreItem::Show(engine::Vector2 form, std::int32_t score, std::int32_t combo,
                     std::function<void()> onComplete) {
    if (engine::Text* t = text.get()) t->text = FormatScore(score, combo);
    TopScore* top = TQBoard::topScore();
    engine::Node* n = node();
    if (top) n->SetParent(top->node(), false);
    n->localScale = {1, 1};
    n->SetPosition(form);
    engine::Vector2 to = form;
    if (top && top->scoreText) to = top->scoreText->node()->position();
    engine::Ref<ScoreItem> self = this;
    engine::Tweens::DOMove(n, to, FLY_TIME, false)
        ->SetEase(engine::Ease::InCubic)
        ->OnComplete([self, onComplete = std::move(onComplete)] {
            if (onComplete) onComplete();
            TopScore::OnScoreChange();  // one refresh per burst of arrivals
            if (ScoreItem* item = self.get()) item->ReturnToPool();
        });
    n->SetActive(true);
}

void ScoreItem::PopAndShow(engine::Vector2 form, std::int32_t score, std::int32_t combo) {
    if (!TQItemPools::isInited() || !TQBoard::topScore()) return;
    TQItemPools::PopScoreItem()->Show(form, score, combo, nullptr);
}

void ScoreItem::OnRecycle() {
    engine::Tweens::KillAll(node(), false);
    NodeRecycleItem2D::OnRecycle();
}

}  // namespace torqly
