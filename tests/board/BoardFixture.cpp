#include "board/BoardFixture.h"

#include <algorithm>

#include "board/TQColors.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "framework/Framework.h"
#include "framework/audio/AudioManager.h"
#include "framework/pool/NodeFactory.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "rules/TQConfig.h"
#include "rules/TQEnter.h"
#include "rules/TQGlassColor.h"
#include "rules/TQJourney.h"
#include "rules/TQScore.h"
#include "shell/BaseDialog.h"
#include "shell/GameInstall.h"
#include "shell/ShellComponents.h"

namespace boardtest {

using namespace torqly;

BoardFixture::BoardFixture() {
    quorin::Framework::ResetForTests();
    BaseDialog::ResetForTests();
    engine::Tweens::Reset();
    engine::KeyValueStore::ResetDefault();
    EXPECT_TRUE(engine::KeyValueStore::OpenDefault(_data.str()));
    PlayerData::Reset();
    G::Reset();
    TQEnter::ResetHooks();
    TQJourney::Reset();
    TQConfig::Clear();
    TQGlassColor::Reset();
    TQScore::ResetServices();
    TQScore::SetGameClock([] { return engine::Time::time(); });
    TQColors::Reset();
    TQAnalytics::SetSink([this](const std::string& name, const TQAnalytics::Params& p) {
        events.push_back({name, p});
    });
    ResetGame();
    quorin::RegisterAudioComponents();
    RegisterShellComponents();
    quorin::NodeFactory::Install(
        [](std::string_view path, engine::Node* parent) {
            return engine::Resources::Instantiate(path, parent);
        },
        [](const engine::Node& original, engine::Node* parent) {
            return engine::Resources::Instantiate(original, parent);
        });
    quorin::Framework::Init();
    quorin::AudioManager::Init();
    engine::EventSystem::Install(eng());
}

// The scene goes first, while the services its nodes may use still exist. The sink captures this
// fixture and must be gone before `events` is destroyed, and the store is closed while its folder
// member `_data` still lives.
BoardFixture::~BoardFixture() {
    scene().Clear();
    engine::EventSystem::Reset();
    engine::Input::Reset();
    engine::Tweens::Reset();
    ResetGame();
    TQAnalytics::ResetSink();
    quorin::Framework::ResetForTests();
    BaseDialog::ResetForTests();
    PlayerData::Reset();
    G::Reset();
    TQConfig::Clear();
    engine::KeyValueStore::ResetDefault();
}

void BoardFixture::CaptureEvents() {
    TQAnalytics::SetSink([this](const std::string& name, const TQAnalytics::Params& p) {
        events.push_back({name, p});
    });
}

void BoardFixture::StartEndless(int seed) {
    ASSERT_TRUE(InstallGame(GameSetup{seed}));
    PlayerData::countInfo().isGuideFinish = true;
    // Set after the install and before the start, so that game_start is already among the captured
    // events.
    CaptureEvents();
    TQEnter::StartNextGame();
    Frame();
}

void BoardFixture::StartFirstGame(int seed) {
    ASSERT_TRUE(InstallGame(GameSetup{seed}));
    PlayerData::countInfo().isGuideFinish = false;
    CaptureEvents();
    TQEnter::StartNextGame();
    Frame();
}

void BoardFixture::StartLevel(int levelId) {
    ASSERT_TRUE(InstallGame(GameSetup{}));
    PlayerData::countInfo().isGuideFinish = true;
    CaptureEvents();
    TQEnter::TestLevel(levelId);
    Frame();
}

void BoardFixture::StartJourney(int level) {
    // A fixed seed: the clock would deal another level game each run.
    ASSERT_TRUE(InstallGame(GameSetup{1}));
    PlayerData::countInfo().isGuideFinish = true;
    CaptureEvents();
    TQJourney::Start(level);
    Frame();
}

TQCtrl& BoardFixture::ctrl() {
    return *G::Get().tqCtrl;
}

int BoardFixture::score() {
    return ctrl().score ? ctrl().score->totalScore : -1;
}

std::vector<TQ_ScrewItem*> BoardFixture::FreeScrews() {
    std::vector<TQ_ScrewItem*> out;
    for (GameAreaFloor* f : area().floors)
        for (TQ_GlassItem* pane : f->glasses)
            for (TQ_ScrewItem* s : pane->screws)
                if (s->screwImg->enabled() && area().IsScrewCanMove(s) && !s->isMoving()) out.push_back(s);
    return out;
}

// Walks down from 11, skipping `avoid` and the colours in the row: with boxes of 11 and 9 it
// returns 10, or 8 when `avoid` is 10. Four boxes and `avoid` rule out at most five of the twelve
// colours, so the loop finds one.
int BoardFixture::UnboxedColor(int avoid) {
    for (int c = 11; c >= 0; --c) {
        bool used = c == avoid;
        for (std::size_t i = 0; i < 4; ++i)
            if (ScrewToolBox* b = boxes().box(i); b && b->colorIdx == c) used = true;
        if (!used) return c;
    }
    return 0;
}

TQ_ScrewItem* BoardFixture::FreeScrew(int color) {
    auto free = FreeScrews();
    if (free.empty()) return nullptr;
    TQ_ScrewItem* s = free.front();
    s->colorIdx = color;
    return s;
}

void BoardFixture::Tap(TQ_ScrewItem* screw) {
    ASSERT_NE(screw, nullptr);
    engine::Input::InjectTap(*screw->screwImg->node());
    Frame();
}

// Clicks directly and runs no frame, so the screws are still on their way at return and the caller
// has to advance the clock. A clicked screw counts as moving, which makes the next FreeScrew pick
// another one.
void BoardFixture::FillCache(int n, int color) {
    for (int i = 0; i < n; ++i) {
        TQ_ScrewItem* s = FreeScrew(color >= 0 ? color : UnboxedColor());
        ASSERT_NE(s, nullptr);
        s->OnClick();
    }
}

void BoardFixture::AdsReady() {
    auto& s = TQBoard::services();
    s.canShowRewardAd = [] { return true; };
    // Pays inside the call, so a test can check what the reward did right after tapping the
    // button.
    s.showRewardAd = [](ADFrom, std::function<void()> onReward) { onReward(); };
}

bool BoardFixture::DialogShowing(const char* name) {
    return quorin::DialogManager::IsDialogShowing(name);
}

bool BoardFixture::DialogOpened(const char* name) {
    quorin::Dialog* d = quorin::DialogManager::GetDialog(name);
    return d && d->dialogStatus() == quorin::Dialog::DialogStatus::Opened;
}

void BoardFixture::TapDialogButton(const char* dialog, const char* path) {
    quorin::Dialog* d = quorin::DialogManager::GetDialog(dialog);
    ASSERT_NE(d, nullptr) << dialog;
    engine::Node* n = d->node()->Find(path);
    ASSERT_NE(n, nullptr) << path;
    engine::Input::InjectTap(*n);
    Frame();
}

int BoardFixture::Event::Get(const std::string& key) const {
    for (const auto& [k, v] : params)
        if (k == key) return v;
    ADD_FAILURE() << "no parameter " << key << " in " << name;
    return -1;
}

int BoardFixture::CountEvents(const std::string& name) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; }));
}

// The pointer leads into `events`, so a later event may move the storage and leave it dangling;
// look it up again once the game has run on.
const BoardFixture::Event* BoardFixture::LastEvent(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

}  // namespace boardtest
