#include "shell/SettingDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "config/ID.h"
#include "data/records/PlayerData.h"
#include "engine/Application.h"
#include "engine/Node.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioManager.h"
#include "framework/ui/DialogManager.h"
#include "platform/native/PNative.h"
#include "shell/SettingSwitchBtn.h"

namespace {

using namespace torqly;

// Counts soft pulses in an int that belongs to the test. The object itself is handed over to
// PNative, so the count has to live outside it to stay readable. GetIDFA answers at once with an
// empty id, provided a callback was given.
struct CountingNative final : platform::IPNative {
    int* soft;
    explicit CountingNative(int* s) : soft(s) {}
    void Init() override {}
    void ShakeSoft() override { ++*soft; }
    void ShakeRigid() override {}
    void GetIDFA(std::function<void(const std::string&)> onComplete) override {
        if (onComplete) onComplete("");
    }
};

class SettingDialogTest : public boardtest::BoardFixture {
protected:
    SettingDialogTest() {
        // Records each address instead of opening it; returning true reports it as handled. The
        // opener captures this fixture, so the destructor removes it before the list goes away.
        engine::Application::SetURLOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
    }
    ~SettingDialogTest() override {
        engine::Application::SetURLOpener(nullptr);
        platform::PNative::ResetForTests();
    }

    SettingDialog* Dialog() { return quorin::DialogManager::GetDialog<SettingDialog>(); }
    engine::Node* Part(const char* path) { return Dialog()->node()->Find(path); }
    bool Shown(const char* path) { return Part(path)->activeSelf(); }
    std::string Title() { return std::string(Dialog()->title->text); }
    // The pause button of the game screen, then the pop-in.
    void Pause() {
        TapDialogButton("TQGameDialog", "Top/Pause");
        Advance(0.5);
    }
    void TapSetting(const char* path) { TapDialogButton("SettingDialog", path); }
    int Games() { return CountEvents("game_start"); }

    std::vector<std::string> opened;
};

TEST_F(SettingDialogTest, TheLoadingScreenGetsTheSettingsFaceAndTheGameThePauseFaceWithOnePauseEachOpening) {
    StartEndless();
    ASSERT_NE(SettingDialog::Show(true), nullptr);
    Advance(0.5);
    EXPECT_EQ(Title(), "Setting");
    EXPECT_EQ(
        std::vector<bool>({Shown("Content/OkBtn"), Shown("Content/ResumeBtn"), Shown("Content/RestartBtn")}),
        std::vector<bool>({true, false, false}));
    EXPECT_EQ(std::string(Dialog()->versionText->text), "V" + engine::Application::version());
    EXPECT_EQ(CountEvents("game_pause"), 0);
    TapSetting("Content/OkBtn");
    Advance(0.5);
    EXPECT_EQ(Dialog(), nullptr);

    Advance(2);
    Pause();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Title(), "Pause");
    EXPECT_EQ(
        std::vector<bool>({Shown("Content/OkBtn"), Shown("Content/ResumeBtn"), Shown("Content/RestartBtn")}),
        std::vector<bool>({false, true, true}));
    EXPECT_EQ(CountEvents("game_pause"), 1);
    EXPECT_EQ(LastEvent("game_pause")->Get("time"), 3);  // seconds of this game
    // A second opener within the same showing reports no second pause.
    SettingDialog::Show(false);
    EXPECT_EQ(CountEvents("game_pause"), 1);
    TapSetting("Content/ResumeBtn");
    Advance(0.5);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Games(), 1);

    Pause();
    EXPECT_EQ(CountEvents("game_pause"), 2);
    TapSetting("Content/CloseBtn");
    Advance(0.5);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(CountEvents("game_over"), 0);
}

TEST_F(SettingDialogTest, RestartEndsTheGameAndStartsOneNewGameHoweverTheTapsCome) {
    StartEndless();
    TQCtrl* first = &ctrl();
    // During the pop-in a tap does nothing.
    TapDialogButton("TQGameDialog", "Top/Pause");
    ASSERT_EQ(Dialog()->dialogStatus(), quorin::Dialog::DialogStatus::Opening);
    TapSetting("Content/RestartBtn");
    EXPECT_EQ(Games(), 1);
    Advance(0.5);

    engine::Node* restart = Part("Content/RestartBtn");
    // Both taps are queued before a frame runs, and the Invoke below skips the input path
    // altogether. However many arrive, one game_over and one further game_start may follow, which
    // makes two starts in all.
    engine::Input::InjectTap(*restart);
    engine::Input::InjectTap(*restart);
    Frame();
    if (SettingDialog* d = Dialog()) d->restartBtn->onClick.Invoke();  // a tap during the close
    Advance(0.5);
    EXPECT_EQ(Games(), 2);
    EXPECT_EQ(CountEvents("game_over"), 1);
    EXPECT_NE(&ctrl(), first);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(DialogShowing("TQGameDialog"));
}

TEST_F(SettingDialogTest, MusicSwitchedOffAndOnAgainGoesOnFromWhereItWas) {
    StartEndless();
    quorin::AudioManager::PopAudioCell("bgm")
        ->SetLoop(-1)
        ->SetAudioPlayType(quorin::AudioPlayType::Single)
        ->Play();
    // Finds the music's source among the sounding cells, or null when it is not there. The cast
    // gives both returns the same type, which the lambda needs.
    auto music = [] {
        for (quorin::AudioSourceCell* cell : quorin::AudioManager::sounding())
            if (cell->clipName() == "Audio/bgm") return cell->audioSource.get();
        return static_cast<engine::AudioSource*>(nullptr);
    };
    ASSERT_NE(music(), nullptr);
    engine::AudioSource* source = music();
    float length = source->clip->length();
    // The clip must be longer than the time measured below, otherwise the position could lap
    // itself and the difference would say nothing.
    ASSERT_GT(length, 2.0f);
    Pause();
    TapSetting("Content/Music/Switch");
    EXPECT_TRUE(PlayerData::settingInfo().isMusicOff);
    EXPECT_TRUE(quorin::AudioManager::isMuteMusic());
    // Switching off only mutes: the source goes on playing and its position keeps moving.
    EXPECT_TRUE(source->mute);
    float atMute = source->time();
    Advance(0.75);
    EXPECT_TRUE(source->isPlaying());
    TapSetting("Content/Music/Switch");
    EXPECT_FALSE(PlayerData::settingInfo().isMusicOff);
    EXPECT_FALSE(source->mute);
    EXPECT_EQ(music(), source);
    // Still the same play, moved on by the muted time (looping wraps it round the clip).
    float moved = std::fmod(source->time() - atMute + length, length);
    EXPECT_NEAR(moved, 0.75f + 1.0f / 60, 0.05f);
}

TEST_F(SettingDialogTest, SwitchesAreStoredAtOnceAndReadByTheNextLaunch) {
    int pulses = 0;
    platform::PNative::Init(std::make_unique<CountingNative>(&pulses));
    StartEndless();
    Tap(FreeScrew(boxes().box(0)->colorIdx));
    EXPECT_EQ(pulses, 1);

    Pause();
    for (const char* path : {"Content/Vibration/Switch", "Content/Sound/Switch", "Content/Music/Switch"}) {
        TapSetting(path);
        EXPECT_EQ(engine::KeyValueStore::Default().PendingCount(), 0u) << path;
    }
    EXPECT_TRUE(quorin::AudioManager::isMuteAudio());
    TapSetting("Content/ResumeBtn");
    Advance(0.5);
    // The screws read the switch at each tap.
    Tap(FreeScrew(boxes().box(0)->colorIdx));
    EXPECT_EQ(pulses, 1);

    std::string folder = engine::KeyValueStore::Default().Folder();
    PlayerData::Reset();
    engine::KeyValueStore::ResetDefault();
    ASSERT_TRUE(engine::KeyValueStore::OpenDefault(folder));
    const SettingInfo& read = PlayerData::settingInfo();
    EXPECT_TRUE(read.isVibratorOff && read.isSoundOff && read.isMusicOff);
    // A new showing starts from the stored switches.
    ASSERT_NE(SettingDialog::Show(true), nullptr);
    Advance(0.5);
    for (SettingSwitchBtn* s :
         {Dialog()->vibrationBtn.get(), Dialog()->soundBtn.get(), Dialog()->bgmBtn.get()}) {
        EXPECT_TRUE(s->isOff());
        EXPECT_FALSE(s->onGo->activeSelf());
        EXPECT_TRUE(s->offGo->activeSelf());
        // The row's picture is the off one (a speaker without waves for sound).
        ASSERT_TRUE(s->icon);
        EXPECT_EQ(s->icon->spriteName(), s->iconOff);
        EXPECT_NE(s->iconOff, s->iconOn);
    }
}

TEST_F(SettingDialogTest, PrivacyAndContactGoToTheSystemOpener) {
    engine::Application::SetProductName("Torqly Deluxe");
    StartEndless();
    ASSERT_NE(SettingDialog::Show(true), nullptr);
    Advance(0.5);
    TapSetting("Content/PrivacyBtn");
    TapSetting("Content/ContactBtn");
    // Put back before the first assertion that could leave the test, so the name does not carry
    // over into others.
    engine::Application::SetProductName("");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], ID::URL_PRIVACY_);
    // The subject keeps the product's blanks; the body has none.
    std::string expected = "mailto:" + ID::CONTACTUS_EMAIL_ + "?subject=Torqly%20Deluxe&body=" +
                           "%0D%0A%0D%0A%0D%0A%0D%0A%0D%0A%5BTorqlyDeluxe_" + engine::Application::version() +
                           "%5D";
    EXPECT_EQ(opened[1].substr(0, expected.size()), expected);
    EXPECT_EQ(opened[1].find("%20", expected.size()), std::string::npos);
    EXPECT_NE(Dialog(), nullptr);  // neither closes the screen
}

TEST(SettingDialogMailTest, TheBodyCarriesProductVersionModelAndSystemWithoutBlanks) {
    struct Case {
        const char *product, *version, *model, *system, *tail;
    };
    // Each part treats blanks in its own way. The product loses them, so "My  Screw Game" gives
    // "MyScrewGame"; the model gets underscores, so "Tab 8" gives "Tab_8". The system text is cut
    // at its first slash, trimmed and then underscored: "Android OS 13 / API-33" gives
    // "Android_OS_13". With nothing before the slash, as in "/x", the brackets stay empty.
    for (const Case& c : std::vector<Case>{
             {"Torqly", "1.0.3", "Tab 8", "Android OS 13 / API-33", "[Torqly_1.0.3][Tab_8][Android_OS_13]"},
             {"My  Screw Game", "2.1", "Pixel 7 Pro", "  Linux 6.1.0-18-amd64",
              "[MyScrewGame_2.1][Pixel_7_Pro][Linux_6.1.0-18-amd64]"},
             {"Torqly", "1.0.0", "PC", "Debian GNU/Linux 12", "[Torqly_1.0.0][PC][Debian_GNU]"},
             {"Torqly", "1.0.0", "PC", "/x", "[Torqly_1.0.0][PC][]"},
         }) {
        // ContactBody returns plain text with five line feeds in front; the encoding seen in the
        // mail address is applied afterwards.
        EXPECT_EQ(SettingDialog::ContactBody(c.product, c.version, c.model, c.system),
                  std::string("\n\n\n\n\n") + c.tail)
            << c.system;
    }
}

}  // namespace
