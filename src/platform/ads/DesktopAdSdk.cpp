#include "platform/ads/DesktopAdSdk.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <utility>

#include "core/Log.h"
#include "platform/ads/AdCard.h"

namespace platform {
namespace {

// Load picks a name by an index from 0 to 2, so a change in the number of names needs the same
// change to that range.
constexpr const char* kNetworks[] = {"DeskMedia", "LoopAds", "NorthNet"};
// The first two codes go out with onLoadFailed, the last two with onDisplayFailed.
constexpr int kErrNoFill = 204;
constexpr int kErrNetwork = -1009;
constexpr int kErrNotReady = -24;
constexpr int kErrDisplay = -23;

// Runs one subscriber; a throwing subscriber is logged and the others still hear the event.
template <class F, class... A>
void Guarded(const F& f, A&&... args) {
    // An empty callback is skipped quietly; calling an empty std::function would throw
    // std::bad_function_call and be logged as a failure.
    if (!f) return;
    // Subscribers run on the worker thread, where an escaping exception would end the process
    // through std::terminate.
    try {
        f(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("[DesktopAdSdk] subscriber failed: ") + e.what());
    } catch (...) {
        engine::Log::Exception("[DesktopAdSdk] subscriber failed");
    }
}

const char* KindName(DesktopAdSdk::AdKind kind) {
    return kind == DesktopAdSdk::AdKind::Rewarded ? "Rewarded" : "Interstitial";
}

}  // namespace

struct DesktopAdSdk::Impl {
    struct Task {
        double due;
        std::uint64_t seq;
        std::function<void()> run;
    };
    // std::priority_queue keeps its largest element on top, so the comparison is reversed to bring
    // up the earliest due time. Equal times fall back to posting order: with due 2.0 for both, seq
    // 5 runs before seq 6.
    struct Later {
        bool operator()(const Task& a, const Task& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    // A unit goes from Empty to Loading to Ready to Showing and back to Empty on close. A failed
    // load or a failed display also returns it to Empty.
    enum class SlotState { Empty, Loading, Ready, Showing };
    struct Slot {
        SlotState state = SlotState::Empty;
        MedAdInfo info;
    };
    struct Shown {
        AdKind kind;
        std::string unitId;
        MedAdInfo info;
        // SDK clock when the ad was shown; shown at 12 with a 5 second countdown, it completes at
        // 17.
        double shownAt = 0;
        // Lets Tick post the reward once, although the ad may stay open for many frames
        // afterwards.
        bool countdownDone = false;
        std::unique_ptr<AdCard> card;
    };

    Settings settings;
    bool testMode = false;

    mutable std::mutex lock;  // guards everything below but `shown` (main thread only)
    std::condition_variable workCv, doneCv;
    std::priority_queue<Task, std::vector<Task>, Later> tasks;
    std::uint64_t nextSeq = 0;
    double now = 0;
    bool ticking = false;  // the worker runs only inside Tick, so events land in a fixed frame
    bool busy = false;
    bool stop = false;
    bool initRequested = false;
    std::mt19937 rng;
    std::map<AdKind, std::deque<LoadOutcome>> loadScript;
    std::map<AdKind, int> displayFailures;
    std::map<AdKind, int> loadCount;
    // Keyed by kind and unit id, so the same id used for both kinds has two independent slots.
    std::map<std::pair<AdKind, std::string>, Slot> slots;
    std::vector<std::function<void(const MedSdkConfiguration&)>> onInitialized;
    std::vector<std::function<void(const std::string&, const MedAdInfo&)>> onRevenue;
    std::map<AdKind, std::vector<MedAdEvents>> events;
    std::vector<std::string> calls;
    std::thread::id workerId;

    std::optional<Shown> shown;
    std::thread worker;

    // Caller holds the lock.
    void Post(double delay, std::function<void()> run) {
        tasks.push(Task{now + std::max(0.0, delay), nextSeq++, std::move(run)});
        // Outside a tick the worker has nothing to do yet; the next Tick with a due task wakes it.
        if (ticking) workCv.notify_all();
    }
    bool Due() const { return !tasks.empty() && tasks.top().due <= now; }
    float Draw() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }
    std::vector<MedAdEvents> Subscribers(AdKind kind) {
        std::lock_guard g(lock);
        return events[kind];
    }

    void Run() {
        std::unique_lock lk(lock);
        workerId = std::this_thread::get_id();
        doneCv.notify_all();
        for (;;) {
            // Outside Tick a due task stays queued. A stop wins over waiting tasks, which are then
            // dropped.
            workCv.wait(lk, [&] { return stop || (ticking && !tasks.empty() && tasks.top().due <= now); });
            if (stop) return;
            // Copied because top() gives only const access, and the task must outlive pop().
            Task task = tasks.top();
            tasks.pop();
            // Set before the lock is released; otherwise Tick could find the queue empty and
            // return while this task is still delivering.
            busy = true;
            lk.unlock();
            Guarded(task.run);
            lk.lock();
            busy = false;
            doneCv.notify_all();
        }
    }
};

namespace {
// Seconds of the countdown still to run. The clock is a sum of frame times, so the same span read
// at another time of the run rounds a hair either way: a remainder below a microsecond is none,
// and the countdown ends in the same frame however long the process has run.
double CountdownLeft(double shownAt, double seconds, double now) {
    constexpr double SLACK = 1e-6;
    double left = shownAt + seconds - now;
    return left < SLACK ? 0.0 : left;
}
}  // namespace

DesktopAdSdk::DesktopAdSdk() : DesktopAdSdk(Settings()) {}

DesktopAdSdk::DesktopAdSdk(Settings settings) : _impl(std::make_unique<Impl>()) {
    _impl->settings = settings;
    _impl->rng.seed(settings.seed);
    std::unique_lock lk(_impl->lock);
    _impl->worker = std::thread([impl = _impl.get()] { impl->Run(); });
    _impl->doneCv.wait(lk, [&] { return _impl->workerId != std::thread::id(); });
}

DesktopAdSdk::~DesktopAdSdk() {
    {
        std::lock_guard g(_impl->lock);
        _impl->stop = true;
    }
    _impl->workCv.notify_all();
    _impl->worker.join();
    _impl->shown.reset();
}

// The mode is read again when a load completes, so a load requested earlier keeps its delay but
// takes its outcome from the script.
void DesktopAdSdk::EnableTestMode() {
    std::lock_guard g(_impl->lock);
    _impl->testMode = true;
}

// Outcomes are queued per kind, not per unit, and are used up in the order loads complete. A
// request ignored because its unit is busy uses none.
void DesktopAdSdk::ScriptLoad(AdKind kind, LoadOutcome outcome) {
    std::lock_guard g(_impl->lock);
    _impl->loadScript[kind].push_back(outcome);
}

void DesktopAdSdk::ScriptDisplayFailure(AdKind kind) {
    std::lock_guard g(_impl->lock);
    _impl->displayFailures[kind] += 1;
}

void DesktopAdSdk::Tick(double now) {
    Impl& s = *_impl;
    std::unique_lock lk(s.lock);
    s.now = std::max(s.now, now);
    if (s.shown) {
        double left = CountdownLeft(s.shown->shownAt, s.settings.countdownSeconds, s.now);
        if (left <= 0 && !s.shown->countdownDone) {
            s.shown->countdownDone = true;
            if (s.shown->kind == AdKind::Rewarded) {
                std::string unit = s.shown->unitId;
                MedAdInfo info = s.shown->info;
                s.Post(0, [&s, unit, info] {
                    for (auto& e : s.Subscribers(AdKind::Rewarded))
                        Guarded(e.onRewardReceived, unit, MedReward{"coins", 1}, info);
                });
            }
        }
        if (s.shown->card) s.shown->card->Show(static_cast<float>(std::max(0.0, left)));
    }
    // Most frames have nothing due: the worker is left asleep.
    if (!s.Due()) return;
    s.ticking = true;
    s.workCv.notify_all();
    s.doneCv.wait(lk, [&] { return !s.busy && !s.Due(); });
    s.ticking = false;
}

void DesktopAdSdk::AttachTo(engine::Engine& engine) {
    _hook.Attach(engine, [this](double now) { Tick(now); });
}

bool DesktopAdSdk::isShowing() const {
    return _impl->shown.has_value();
}

// The ad leaves the screen at once, but onHidden waits for the next Tick. Closing before the
// countdown ends gives no reward, because Tick no longer finds a shown ad.
void DesktopAdSdk::CloseShownAd() {
    Impl& s = *_impl;
    if (!s.shown) return;
    Impl::Shown shown = std::move(*s.shown);
    s.shown.reset();
    shown.card.reset();
    std::lock_guard g(s.lock);
    s.slots[{shown.kind, shown.unitId}].state = Impl::SlotState::Empty;
    s.calls.push_back("Close");
    s.Post(0, [&s, kind = shown.kind, unit = shown.unitId, info = shown.info] {
        for (auto& e : s.Subscribers(kind))
            Guarded(e.onHidden, unit, info);
    });
}

void DesktopAdSdk::ClickShownAd() {
    Impl& s = *_impl;
    if (!s.shown) return;
    std::lock_guard g(s.lock);
    // Captures copies, since the ad may be closed before the worker runs this.
    s.Post(0, [&s, kind = s.shown->kind, unit = s.shown->unitId, info = s.shown->info] {
        for (auto& e : s.Subscribers(kind))
            Guarded(e.onClicked, unit, info);
    });
}

float DesktopAdSdk::countdownLeft() const {
    const Impl& s = *_impl;
    if (!s.shown || s.shown->countdownDone) return 0;
    std::lock_guard g(s.lock);
    return static_cast<float>(CountdownLeft(s.shown->shownAt, s.settings.countdownSeconds, s.now));
}

std::thread::id DesktopAdSdk::workerThreadId() const {
    return _impl->workerId;
}

std::vector<std::string> DesktopAdSdk::calls() const {
    std::lock_guard g(_impl->lock);
    return _impl->calls;
}

int DesktopAdSdk::loadRequests(AdKind kind) const {
    std::lock_guard g(_impl->lock);
    // A lookup with find adds no entry, which operator[] would do.
    auto it = _impl->loadCount.find(kind);
    return it == _impl->loadCount.end() ? 0 : it->second;
}

// The list is read when the initialised event is delivered; a step added after that is not called.
void DesktopAdSdk::SubscribeInitialized(std::function<void(const MedSdkConfiguration&)> step) {
    std::lock_guard g(_impl->lock);
    _impl->onInitialized.push_back(std::move(step));
}

void DesktopAdSdk::SubscribeRewardedRevenuePaid(
    std::function<void(const std::string&, const MedAdInfo&)> step) {
    std::lock_guard g(_impl->lock);
    _impl->onRevenue.push_back(std::move(step));
}

void DesktopAdSdk::SubscribeRewarded(MedAdEvents events) {
    std::lock_guard g(_impl->lock);
    _impl->events[AdKind::Rewarded].push_back(std::move(events));
}

void DesktopAdSdk::SubscribeInterstitial(MedAdEvents events) {
    std::lock_guard g(_impl->lock);
    _impl->events[AdKind::Interstitial].push_back(std::move(events));
}

void DesktopAdSdk::SetSdkKey(const std::string& key) {
    std::lock_guard g(_impl->lock);
    // The key stays out of every record; only that it was set is kept.
    _impl->calls.push_back(key.empty() ? "SetSdkKey(empty)" : "SetSdkKey");
}

void DesktopAdSdk::SetUserId(const std::string& userId) {
    std::lock_guard g(_impl->lock);
    _userId = userId;
    _impl->calls.push_back("SetUserId");
}

void DesktopAdSdk::Initialize() {
    Impl& s = *_impl;
    std::lock_guard g(s.lock);
    s.calls.push_back("Initialize");
    // Repeated calls are recorded, but the event is posted once.
    if (s.initRequested) return;
    s.initRequested = true;
    s.Post(s.testMode ? 0.0 : s.settings.initDelay, [&s] {
        std::vector<std::function<void(const MedSdkConfiguration&)>> steps;
        {
            std::lock_guard g2(s.lock);
            steps = s.onInitialized;
        }
        MedSdkConfiguration config{"ZZ"};
        for (auto& step : steps)
            Guarded(step, config);
    });
}

void DesktopAdSdk::LoadRewardedAd(const std::string& unitId) {
    Load(AdKind::Rewarded, unitId);
}

void DesktopAdSdk::LoadInterstitial(const std::string& unitId) {
    Load(AdKind::Interstitial, unitId);
}

bool DesktopAdSdk::IsRewardedAdReady(const std::string& unitId) {
    return IsReady(AdKind::Rewarded, unitId);
}

bool DesktopAdSdk::IsInterstitialReady(const std::string& unitId) {
    return IsReady(AdKind::Interstitial, unitId);
}

// The custom data is ignored.
void DesktopAdSdk::ShowRewardedAd(const std::string& unitId, const std::optional<std::string>& placement,
                                  const std::optional<std::string>&) {
    Show(AdKind::Rewarded, unitId, placement);
}

void DesktopAdSdk::ShowInterstitial(const std::string& unitId, const std::optional<std::string>& placement,
                                    const std::optional<std::string>&) {
    Show(AdKind::Interstitial, unitId, placement);
}

void DesktopAdSdk::Load(AdKind kind, const std::string& unitId) {
    Impl& s = *_impl;
    std::lock_guard g(s.lock);
    s.calls.push_back(std::string("Load") + (kind == AdKind::Rewarded ? "RewardedAd(" : "Interstitial(") +
                      unitId + ")");
    // Counts requests, including those ignored below because the unit is busy.
    s.loadCount[kind] += 1;
    Impl::Slot& slot = s.slots[{kind, unitId}];
    // A unit that is loading, loaded or on screen keeps what it has.
    if (slot.state != Impl::SlotState::Empty) return;
    slot.state = Impl::SlotState::Loading;
    s.Post(s.testMode ? 0.0 : s.settings.loadDelay, [&s, kind, unitId] {
        LoadOutcome outcome = LoadOutcome::Fill;
        MedAdInfo info;
        {
            std::lock_guard g2(s.lock);
            if (s.testMode) {
                auto& script = s.loadScript[kind];
                if (!script.empty()) {
                    outcome = script.front();
                    script.pop_front();
                }
            } else if (s.Draw() < s.settings.loadFailureRate) {
                outcome = LoadOutcome::NetworkError;
            } else if (s.Draw() >= s.settings.fillRate) {
                outcome = LoadOutcome::NoFill;
            }
            Impl::Slot& slot2 = s.slots[{kind, unitId}];
            if (outcome == LoadOutcome::Fill) {
                info.adUnitId = unitId;
                info.networkName = kNetworks[std::uniform_int_distribution<int>(0, 2)(s.rng)];
                // Gives 0.002 to 0.02; a draw of 0.5 gives 0.011. This and the network name are
                // drawn in test mode too.
                info.revenue = 0.002 + 0.018 * s.Draw();
                slot2.state = Impl::SlotState::Ready;
                slot2.info = info;
            } else {
                // Emptied before subscribers are told, so onLoadFailed can request the unit again
                // straight away.
                slot2.state = Impl::SlotState::Empty;
            }
        }
        for (auto& e : s.Subscribers(kind)) {
            if (outcome == LoadOutcome::Fill) {
                Guarded(e.onLoaded, unitId, info);
            } else if (outcome == LoadOutcome::NoFill) {
                Guarded(e.onLoadFailed, unitId, MedError{kErrNoFill, "no fill"});
            } else {
                Guarded(e.onLoadFailed, unitId, MedError{kErrNetwork, "network unreachable"});
            }
        }
    });
}

bool DesktopAdSdk::IsReady(AdKind kind, const std::string& unitId) {
    std::lock_guard g(_impl->lock);
    auto it = _impl->slots.find({kind, unitId});
    return it != _impl->slots.end() && it->second.state == Impl::SlotState::Ready;
}

// Each outcome is reported through an event in a later task, never by a return value. The call is
// recorded even when nothing can be shown.
void DesktopAdSdk::Show(AdKind kind, const std::string& unitId, const std::optional<std::string>& placement) {
    Impl& s = *_impl;
    std::unique_lock lk(s.lock);
    s.calls.push_back(std::string("Show") + (kind == AdKind::Rewarded ? "RewardedAd(" : "Interstitial(") +
                      unitId + ", " + placement.value_or("-") + ")");
    Impl::Slot& slot = s.slots[{kind, unitId}];
    auto fail = [&](int code, const char* message, MedAdInfo info) {
        s.Post(0, [&s, kind, unitId, code, message, info] {
            for (auto& e : s.Subscribers(kind))
                Guarded(e.onDisplayFailed, unitId, MedError{code, message}, info);
        });
    };
    // A refused show leaves the slot alone, so a unit that was ready stays ready while another ad
    // is on screen.
    if (slot.state != Impl::SlotState::Ready || s.shown) {
        fail(kErrNotReady, s.shown ? "another ad is on screen" : "ad not ready", {});
        return;
    }
    MedAdInfo info = slot.info;
    info.placement = placement.value_or("");
    bool fails = false;
    if (s.testMode) {
        // Only a show with a ready ad uses up a scripted failure; two scripted failures make the
        // next two such shows fail.
        if (s.displayFailures[kind] > 0) {
            s.displayFailures[kind] -= 1;
            fails = true;
        }
    } else {
        fails = s.Draw() < s.settings.displayFailureRate;
    }
    if (fails) {
        // A failed display costs the loaded ad, so the unit must be loaded again.
        slot.state = Impl::SlotState::Empty;
        fail(kErrDisplay, "the ad could not be displayed", info);
        return;
    }
    slot.state = Impl::SlotState::Showing;
    // One task keeps the order: onDisplayed reaches its subscribers first, then a rewarded ad
    // reports its revenue.
    s.Post(0, [&s, kind, unitId, info] {
        for (auto& e : s.Subscribers(kind))
            Guarded(e.onDisplayed, unitId, info);
        if (kind != AdKind::Rewarded) return;
        std::vector<std::function<void(const std::string&, const MedAdInfo&)>> revenue;
        {
            std::lock_guard g(s.lock);
            revenue = s.onRevenue;
        }
        for (auto& r : revenue)
            Guarded(r, unitId, info);
    });
    Impl::Shown shown{kind, unitId, info, s.now, false, nullptr};
    lk.unlock();
    std::string title = kind == AdKind::Rewarded ? "Rewarded ad" : "Advertisement";
    shown.card = std::make_unique<AdCard>(
        title, info.networkName, [this] { CloseShownAd(); }, [this] { ClickShownAd(); });
    float left = s.settings.countdownSeconds;
    shown.card->Show(left);
    s.shown = std::move(shown);
    engine::Log::Info(std::string("[DesktopAdSdk] showing ") + KindName(kind) + " ad of " + info.networkName);
}

}  // namespace platform
