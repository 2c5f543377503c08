#pragma once
// The shell fixture with what start-up needs: player records in a store of a temp data folder, the
// packaged catalogues, the loading screen's template and the music, a stand-in game screen that keeps
// its instance, recording game-entry hooks, recording outside services over the real desktop ad SDK, a
// native bridge whose device id the test chooses, and a loopback back end that records log-ins.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShellFixture.h"
#include "ads/OutsideServices.h"
#include "analytics/AnalyticsServices.h"
#include "config/DeployConfig.h"
#include "config/ID.h"
#include "data/records/PlayerData.h"
#include "engine/Application.h"
#include "engine/net/HttpClient.h"
#include "engine/store/KeyValueStore.h"
#include "framework/net/RequestKit.h"
#include "framework/ui/DialogManager.h"
#include "platform/ads/DesktopAdSdk.h"
#include "platform/analytics/IAttributionSdk.h"
#include "platform/analytics/IProductAnalyticsSdk.h"
#include "platform/analytics/ISocialSdk.h"
#include "platform/native/PNative.h"
#include "rules/G.h"
#include "rules/TQConfig.h"
#include "rules/TQEnter.h"
#include "shell/GameMain.h"
#include "shell/LoadingDialog.h"
#include "shell/StartScene.h"
#include "support/LoopbackServer.h"

namespace shelltest {

// Calls of the outside services and the game entry, in order; "ads" marks the ad SDK's first call.
struct Journal {
    std::vector<std::string> calls;
    std::size_t adCalls = 0;
    // The ad SDK does not write here itself, so its growing call list is compared with adCalls at
    // each note. With adCalls at 0 and three SDK calls made, Note("social") adds "ads" and then
    // "social" and sets adCalls to 3; later ad calls only raise the number. The mark therefore
    // stands before the next noted call, and ad calls made after the last note leave none.
    void Note(const std::string& what) {
        if (platform::DesktopAdSdk* ads = torqly::InstalledAdSdk(); ads && ads->calls().size() > adCalls) {
            if (adCalls == 0) calls.push_back("ads");
            adCalls = ads->calls().size();
        }
        calls.push_back(what);
    }
};

struct FakeNative final : platform::IPNative {
    // Has to be set before the first call, since the methods use it without a check.
    Journal* journal;
    std::string id;
    bool raise = false;
    void Init() override { journal->Note("native"); }
    void ShakeSoft() override {}
    void ShakeRigid() override {}
    // The attempt is noted before the throw, so a failing lookup still shows in the journal.
    // Otherwise the callback runs inside this call, before it returns.
    void GetIDFA(std::function<void(const std::string&)> onComplete) override {
        journal->Note("idfa");
        if (raise) throw std::runtime_error("no advertising id service");
        if (onComplete) onComplete(id);
    }
};

struct FakeAttribution final : platform::IAttributionSdk {
    Journal* journal;
    platform::IConversionListener* listener = nullptr;
    std::string receiver;
    bool raise = false;
    void Init(const std::string&, const std::string&, platform::IConversionListener* l) override {
        journal->Note("attribution");
        // Thrown before the listener is stored, so a failed Init leaves listener as it was.
        if (raise) throw std::runtime_error("attribution down");
        listener = l;
    }
    void SetIsDebug(bool) override {}
    void Start() override {}
    void GetConversionData(const std::string& r) override { receiver = r; }
    void SendEvent(const std::string&, const std::map<std::string, std::string>*) override {}
    std::string GetAttributionId() override { return "af-1"; }
};

struct FakeProductAnalytics final : platform::IProductAnalyticsSdk {
    Journal* journal;
    void EnableLog(bool) override {}
    void Start(const std::string& appId, const std::string&, Mode, const std::string& tz) override {
        journal->Note("pa " + appId + " " + tz);
    }
    void EnableAutoTrack() override { journal->Note("pa auto"); }
    void Login(const std::string& user) override { journal->Note("pa login " + user); }
    void Track(const std::string&, const nlohmann::json&, const std::string&) override {}
    void UserSet(const nlohmann::json&, const std::string&) override {}
    void UserSetOnce(const nlohmann::json&, const std::string&) override {}
};

struct FakeSocial final : platform::ISocialSdk {
    Journal* journal;
    bool initialized = false;
    bool initSucceeds = true;
    // Init only parks the callback here, so a test can look at the state while initialisation is
    // still under way and end it with Finish.
    std::function<void()> pending;
    // The starting entry tells "never set" apart from a call that passed an empty list.
    std::vector<std::string> options{"unset"};
    void Init(std::function<void()> done) override {
        journal->Note("social");
        pending = std::move(done);
    }
    // Ends the initialisation the SDK was asked for.
    void Finish() {
        // The result is stored before the callback runs, so the callback can read it through
        // IsInitialized(). With initSucceeds false the callback still runs, but finds the SDK not
        // initialised.
        initialized = initSucceeds;
        if (auto done = std::move(pending)) done();
    }
    bool IsInitialized() const override { return initialized; }
    void ActivateApp() override { journal->Note("social activate"); }
    void SetDataProcessingOptions(const std::vector<std::string>& o) override { options = o; }
    void LogAppEvent(const std::string&, std::optional<float>, const nlohmann::json&) override {}
    void LogPurchase(float, const std::string&) override {}
};

class StartFixture : public ShellFixture {
protected:
    StartFixture() {
        engine::Application::SetPersistentDataPath(data.path());
        for (const char* asset :
             {"Dialog/LoadingDialog.json", "Config/cfg_verion", "Config/Floors/Floors1_100.json",
              "Config/Levels/Levels1_1000.json", "Audio/bgm.wav", "SpriteAtlas/TQGameDialog.json",
              "SpriteAtlas/TQGameDialog.png"})
            CopyAsset(asset);
        WriteDialog("TQGameDialog", {{"isDestroyOnClose", false}});
        torqly::G::Reset();
        torqly::TQConfig::Clear();
        torqly::TQEnter::SetHooks(Hooks());
        // The route is added before Start(), as the server requires. Its handler runs on the
        // server thread, hence the lock, and it takes the id from a multipart part if there is
        // one, or else from an ordinary parameter.
        server.server().Post("/api/login", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(loginMutex);
            logins.push_back(req.has_file("idfa") ? req.get_file_value("idfa").content
                                                  : req.get_param_value("idfa"));
            res.set_content("{}", "application/json");
        });
        server.Start();
        torqly::ID::VELMO_ANA_URL_ = server.Url("");
        // The default client is looked up anew on each Update, so the hook holds no pointer to one
        // that has been reset. It captures nothing from this fixture either, so it may stay with
        // the engine, which outlives the members here.
        eng().AddHook(engine::FramePhase::Update, [] { engine::HttpClient::Default().Update(); }).Release();
        dialogOpens = quorin::DialogManager::AddOnDialogOpen([this](quorin::Dialog* d) {
            if (d && d->TypeName() == std::string_view("TQGameDialog")) ++gameScreenOpens;
        });
        OpenStore();
    }
    ~StartFixture() override {
        scene().Clear();
        dialogOpens = {};
        // The clients go before server.Stop(), which would otherwise wait for their kept-alive
        // connections to end.
        engine::HttpClient::ResetDefault();
        quorin::RequestKit::ResetDefault();
        // Joining the thread here matters: loginMutex and logins are declared after server and so
        // are destroyed before it, while the route handler uses both.
        server.Stop();
        torqly::UninstallOutsideServices();
        platform::PNative::ResetForTests();
        // The hooks capture this fixture, so they must not stay installed after it.
        torqly::TQEnter::ResetHooks();
        torqly::G::Reset();
        torqly::TQConfig::Clear();
        torqly::PlayerData::Reset();
        engine::KeyValueStore::ResetDefault();
        torqly::ID::ResetToDefaults();
        torqly::DeployConfig::ResetForTests();
    }

    // A new run on the data folder: the store reopened and the records read again.
    void OpenStore() {
        torqly::PlayerData::Reset();
        engine::KeyValueStore::ResetDefault();
        // A failed assertion returns from this method only; the constructor or test that called it
        // carries on with the failure recorded.
        ASSERT_TRUE(engine::KeyValueStore::OpenDefault(data.str()));
    }

    // The outside services as start-up finds them: registered, none started; the analytics ones are
    // recording fakes, the native bridge answers `idfa`.
    void InstallServices(std::string idfa = "dev-id") {
        torqly::InstallOutsideServices(eng(), true, {[] {}, [] { return torqly::G::Get().IsSocialInited; }});
        // The journal is wired up before the fakes are handed over, because they write to it
        // without checking the pointer.
        attribution->journal = pa->journal = social->journal = &journal;
        torqly::AnalyticsServices::UseAttribution(attribution);
        torqly::AnalyticsServices::UseProductAnalytics(pa);
        torqly::AnalyticsServices::UseSocial(social);
        auto n = std::make_unique<FakeNative>();
        n->journal = &journal;
        n->id = std::move(idfa);
        // Taken before the move: PNative gets the ownership and the fixture keeps a plain pointer,
        // which a later InstallServices replaces.
        native = n.get();
        platform::PNative::ResetForTests();
        platform::PNative::Init(std::move(n));
    }

    torqly::GameMain* Launch() {
        engine::Node* root = torqly::OpenStartScene(eng());
        return root->GetComponent<torqly::GameMain>();
    }
    torqly::LoadingDialog* Loading() { return quorin::DialogManager::GetDialog<torqly::LoadingDialog>(); }

    torqly::TQEnter::Hooks Hooks() {
        torqly::TQEnter::Hooks h;
        h.initItemPools = [this] { journal.Note("pools"); };
        h.canShowInterstitial = [] { return false; };
        h.showInterstitial = [] {};
        h.attachGameObjects = [](torqly::TQCtrl&) {};
        h.openGameScreen = [this](torqly::TQCtrl&) {
            ++games;
            if (onGame) onGame();
            quorin::DialogManager::Open("TQGameDialog");
        };
        h.openGuide = [this] { journal.Note("guide"); };
        h.logGameStart = [](torqly::TQCtrl&) {};
        return h;
    }

    // Returns a copy made under the lock, so the test can read it while the server thread goes on
    // adding.
    std::vector<std::string> Logins() {
        std::lock_guard lock(loginMutex);
        return logins;
    }

    testsupport::TempDir data;
    testsupport::LoopbackServer server;
    Journal journal;
    std::shared_ptr<FakeAttribution> attribution = std::make_shared<FakeAttribution>();
    std::shared_ptr<FakeProductAnalytics> pa = std::make_shared<FakeProductAnalytics>();
    std::shared_ptr<FakeSocial> social = std::make_shared<FakeSocial>();
    FakeNative* native = nullptr;
    int games = 0;
    std::function<void()> onGame;  // runs as each game opens its screen
    int gameScreenOpens = 0;
    engine::Registration dialogOpens;
    std::mutex loginMutex;
    std::vector<std::string> logins;
};

}  // namespace shelltest
