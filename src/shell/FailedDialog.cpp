#include "shell/FailedDialog.h"

#include "board/TQAnalytics.h"
#include "board/TQBoard.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "rules/TQEnter.h"
#include "rules/TQJourney.h"
#include "rules/TQScore.h"

namespace torqly {

void FailedDialog::Bind() {
    TQEndDialog::Bind();
    engine::Node* s = node()->Find(scoreTextPath);
    engine::Node* m = node()->Find(maxScoreTextPath);
    scoreText = s ? s->GetComponent<engine::Text>() : nullptr;
    maxScoreText = m ? m->GetComponent<engine::Text>() : nullptr;
}

void FailedDialog::Start() {
    CountInfo& count = PlayerData::countInfo();
    TQScore* score = TQBoard::score();
    _score = score ? score->totalScore : 0;
    _oldBest = count.historyMaxScore;
    // The best is stored as the dialog opens, so no next game can start before it is kept.
    if (_score > _oldBest) {
        count.historyMaxScore = _score;
        count.Save();
    }
    if (engine::Text* t = scoreText.get()) t->text = "0";
    if (engine::Text* t = maxScoreText.get()) t->text = std::to_string(_oldBest);
    if (IsForCurrentGame()) _journeyLevel = TQJourney::CurrentLevel();
    if (_journeyLevel != 0) SetText(nextLabelPath, "Try again");
    engine::Ref<FailedDialog> self = this;
    OnButton(
        closeBtn.get(), [this] { NextGame(); }, true);
    TQBoard::Play("gameover");
    SetOnOpen([self] {
        if (FailedDialog* d = self.get()) d->OnOpen();
    });
}

void FailedDialog::OnOpen() {
    // The tweens capture their own Refs to the labels, so a label that goes away during the count
    // is skipped instead of being written to.
    engine::Ref<engine::Text> st = scoreText, mt = maxScoreText;
    engine::Tweens::Value<int>(0, _score, COUNT_TIME,
                               [st](int v) {
                                   if (engine::Text* t = st.get()) t->text = std::to_string(v);
                               })
        ->SetEase(engine::Ease::Linear)
        ->SetTarget(this);
    // With an old best of 120, a score of 150 counts the best from 120 to 150 alongside the score;
    // a score of 100 or exactly 120 leaves the text at 120.
    if (_oldBest < _score)
        engine::Tweens::Value<int>(_oldBest, _score, COUNT_TIME,
                                   [mt](int v) {
                                       if (engine::Text* t = mt.get()) t->text = std::to_string(v);
                                   })
            ->SetEase(engine::Ease::Linear)
            ->SetTarget(this);
    TQBoard::Play("num");
    if (IsForCurrentGame())
        if (TQAnalytics* ana = TQBoard::ana()) ana->LogGameOver();
}

void FailedDialog::NextGame() {
    TQJourney::StartAgain(_journeyLevel);
    Close();
}

void FailedDialog::Properties(engine::PropertyArchive& a) {
    TQEndDialog::Properties(a);
    a.Property("scoreText", scoreTextPath);
    a.Property("maxScoreText", maxScoreTextPath);
    a.Property("nextLabel", nextLabelPath);
}

}  // namespace torqly
