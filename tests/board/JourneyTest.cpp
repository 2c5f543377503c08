#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "board/BoardFixture.h"
#include "board/BoardView.h"
#include "data/records/PlayerData.h"
#include "data/serialization/SerializeUtil.h"
#include "engine/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "rules/TQEnter.h"
#include "rules/TQJourney.h"
#include "rules/TQSequenceLevel.h"
#include "shell/SettingDialog.h"

namespace {

using namespace torqly;
using boardtest::BoardFixture;

class JourneyTest : public BoardFixture {
protected:
    int PlayedLevel() {
        auto* seq = dynamic_cast<TQSequenceLevel*>(ctrl().seq.get());
        return seq ? seq->level()->id : 0;
    }
    std::string Label(const char* dialog) {
        return std::string(quorin::DialogManager::GetDialog(dialog)
                               ->node()
                               ->Find("Content/NextBtn/Label")
                               ->GetComponent<engine::Text>()
                               ->text);
    }
    static LevelInfo Stored() {
        LevelInfo stored;
        EXPECT_TRUE(SerializeUtil::DeserializeInto(
            std::string_view(engine::KeyValueStore::Default().GetString("PDI_LevelInfo")), true, stored));
        return stored;
    }
    // A free screw a box takes, else any free screw, tapped through the pointer path.
    void TapAScrew() {
        std::vector<std::int32_t> open;
        BoardView::openBoxColors(open);
        std::optional<BoardView::Screw> pick;
        std::vector<engine::RaycastResult> hits;
        std::vector<BoardView::Screw> screws;
        BoardView::screws(screws);
        for (const BoardView::Screw& s : screws) {
            if (!s.canMove) continue;
            if (!BoardView::isPressable(s, hits)) continue;
            if (std::find(open.begin(), open.end(), s.colorIdx) != open.end()) {
                pick = s;
                break;
            }
            if (!pick) pick = s;
        }
        if (!pick) return;
        engine::Input::InjectTap(*pick->head);
        Frame();
    }
    // Plays the current game until a dialog that ends it shows (at most a minute).
    void PlayUntilEnd() {
        for (int i = 0; i < 240 && !DialogShowing("SuccessDialog") && !DialogShowing("FailedDialog"); ++i) {
            if (DialogShowing("ClearCacheDialog")) TapDialogButton("ClearCacheDialog", "Content/CloseBtn");
            TapAScrew();
            Advance(0.25);
        }
    }
    // Opens the pause face over the game and taps its restart.
    void Restart() {
        SettingDialog::Show(false);
        Advance(0.6);
        TapDialogButton("SettingDialog", "Content/RestartBtn");
        Advance(0.6);
    }
};

TEST_F(JourneyTest, AWonLevelIsKeptAtOnceAndItsDialogLeadsToTheNextLevel) {
    StartJourney(1);
    ASSERT_EQ(PlayedLevel(), 1);
    PlayUntilEnd();
    ASSERT_TRUE(DialogShowing("SuccessDialog")) << "the first level is an easy win";
    EXPECT_EQ(Stored().maxLevel, 1);
    EXPECT_EQ(engine::KeyValueStore::Default().PendingCount(), 0u);
    Advance(0.6);
    EXPECT_EQ(Label("SuccessDialog"), "Level 2");
    TapDialogButton("SuccessDialog", "Content/NextBtn");
    Advance(0.6);
    EXPECT_FALSE(DialogShowing("SuccessDialog"));
    EXPECT_EQ(ctrl().mode, GameMode::Level);
    EXPECT_EQ(PlayedLevel(), 2);
    EXPECT_EQ(TQJourney::CurrentLevel(), 2);
    EXPECT_EQ(Stored().curLevel, 2);
    EXPECT_EQ(CountEvents("game_start"), 2);
}

TEST_F(JourneyTest, ALostLevelAndThePauseRestartOfferTheSameLevelAgain) {
    StartJourney(3);
    const TQCtrl* first = &ctrl();
    Restart();
    EXPECT_NE(&ctrl(), first);
    EXPECT_EQ(PlayedLevel(), 3);
    EXPECT_EQ(CountEvents("game_over"), 1);

    FillCache(cache().curCount - cache().ScrewCount() - 1);
    Advance(1.2);
    if (DialogShowing("ClearCacheDialog")) TapDialogButton("ClearCacheDialog", "Content/CloseBtn");
    Advance(0.6);
    FillCache(cache().curCount - cache().ScrewCount());
    Advance(1.2);
    ASSERT_TRUE(DialogOpened("FailedDialog"));
    EXPECT_EQ(Label("FailedDialog"), "Try again");
    TapDialogButton("FailedDialog", "Content/NextBtn");
    Advance(0.6);
    EXPECT_EQ(ctrl().mode, GameMode::Level);
    EXPECT_EQ(PlayedLevel(), 3);
    EXPECT_EQ(TQJourney::CurrentLevel(), 3);
    EXPECT_EQ(PlayerData::levelInfo().maxLevel, 0);
}

TEST_F(JourneyTest, TheLevelTestAndEndlessGamesLeadOnAsBefore) {
    StartLevel();
    quorin::DialogManager::Open("SuccessDialog");  // as the box row opens it for a won level
    Advance(0.6);
    EXPECT_EQ(Label("SuccessDialog"), "Next game");
    TapDialogButton("SuccessDialog", "Content/NextBtn");
    Advance(0.6);
    EXPECT_TRUE(ctrl().isEndless());
    EXPECT_EQ(PlayerData::levelInfo().maxLevel, 0);

    Restart();
    EXPECT_TRUE(ctrl().isEndless());
    EXPECT_EQ(TQJourney::CurrentLevel(), 0);
}

}  // namespace
