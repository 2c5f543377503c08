#include "board/ScoreItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/TQBoard.h"
#include "board/TQItemPools.h"
#include "board/TopScore.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"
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
    // Combos below 2 or past the end of the table show the plain score.
    if (combo < 2 || combo >= static_cast<std::int32_t>(TQConst::SCORE_COMBO.size()))
        return std::to_string(score);
    // Table entries are tenths: 11 becomes 1.1, and %.7g prints 20 as 2 without trailing zeros.
    // The left factor is the table's first entry, not the score passed in.
    float factor = static_cast<float>(TQConst::SCORE_COMBO[static_cast<std::size_t>(combo)]) * 0.1f;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(factor));
    return std::to_string(TQConst::SCORE_COMBO[0]) + "x" + buf;
}

engine::Vector2 ScoreItem::Place(engine::Vector2 form, float halfWidth, const std::vector<Placed>& others,
                                 const engine::Rect& screen) {
    engine::Vector2 at{form.x, form.y + LIFT};
    const float xMin = screen.xMin() + SAFE_MARGIN + halfWidth,
                xMax = screen.xMax() - SAFE_MARGIN - halfWidth;
    at.x = xMin <= xMax ? std::clamp(at.x, xMin, xMax) : screen.center().x;
    // Side by side with less than a line's height between them, two numbers read as one ("5010"),
    // so that counts as covering too. Each move goes up past one such pop-up; as many rounds as
    // there are pop-ups settle it.
    for (std::size_t round = 0; round <= others.size(); ++round) {
        bool moved = false;
        for (const Placed& o : others) {
            if (std::fabs(o.at.x - at.x) < o.halfWidth + halfWidth + LINE &&
                std::fabs(o.at.y - at.y) < LINE) {
                at.y = o.at.y + LINE;
                moved = true;
            }
        }
        if (!moved) break;
    }
    at.y = std::min(at.y, screen.yMax() - SAFE_MARGIN - LINE / 2);
    return at;
}

void ScoreItem::Show(engine::Vector2 form, std::int32_t score, std::int32_t combo,
                     std::function<void()> onComplete) {
    engine::Text* label = text.get();
    if (label) label->text = FormatScore(score, combo);
    TopScore* top = TQBoard::topScore();
    engine::Node* n = node();
    if (top) n->SetParent(top->node(), false);
    n->localScale = {1, 1};

    const float now = engine::Time::time();
    static std::vector<Placed> others;  // scratch: a pop-up allocates nothing once it has grown
    others.clear();
    if (top) {
        engine::Node* parent = top->node();
        for (int i = 0; i < parent->childCount(); ++i) {
            const ScoreItem* o = parent->GetChild(i)->GetComponent<ScoreItem>();
            if (o && o != this && o->_startTime >= 0 && now - o->_startTime < APART_TIME)
                others.push_back(o->_start);
        }
    }
    const float halfWidth = (label ? label->preferredSize().x : n->rect().width) / 2;
    const engine::Scene* scene = n->scene() ? n->scene() : engine::Scene::Active();
    const engine::Rect screen = scene ? scene->screenRect() : engine::Rect{-360, -640, 720, 1280};
    _start = {Place(form, halfWidth, others, screen), halfWidth};
    _startTime = now;
    n->SetPosition(_start.at);
    engine::Vector2 to = _start.at;
    if (top && top->scoreText) to = top->scoreText->node()->position();
    // The flight dies with the pop-up's node (and at its return), so a UseRef is enough and the
    // callback fits std::function's small buffer; the caller's step waits in a member.
    _onComplete = std::move(onComplete);
    const engine::UseRef<ScoreItem> self(this);
    engine::Tweens::DOMove(n, to, FLY_TIME, false)->SetEase(engine::Ease::InCubic)->OnComplete([self] {
        ScoreItem* item = self.get();
        if (!item) return;
        std::function<void()> done = std::move(item->_onComplete);
        item->_onComplete = nullptr;
        if (done) done();
        TopScore::OnScoreChange();  // one refresh per burst of arrivals
        if ((item = self.get())) item->ReturnToPool();
    });
    n->SetActive(true);
}

void ScoreItem::PopAndShow(engine::Vector2 form, std::int32_t score, std::int32_t combo) {
    if (!TQItemPools::isInited() || !TQBoard::topScore()) return;
    TQItemPools::PopScoreItem()->Show(form, score, combo, nullptr);
}

void ScoreItem::OnRecycle() {
    engine::Tweens::KillAll(node(), false);
    _onComplete = nullptr;
    _startTime = -1;
    NodeRecycleItem2D::OnRecycle();
}

}  // namespace torqly
