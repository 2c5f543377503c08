#include "data/records/PlayerData.h"

#include "core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "framework/loop/AppLoopEvent.h"
#include "framework/loop/Timer.h"
#include "framework/loop/TimerExecutor.h"

namespace torqly {
namespace {
constexpr const char* AUTO_SAVE_TIMER = "PlayerData.AutoSave";
constexpr float AUTO_SAVE_DELAY = 5;      // s after first use
constexpr float AUTO_SAVE_INTERVAL = 60;  // s between auto-saves
}  // namespace

std::unique_ptr<PlayerData::State>& PlayerData::Slot() {
    static std::unique_ptr<State> slot;
    return slot;
}

PlayerData::State& PlayerData::Get() {
    auto& slot = Slot();
    if (!slot) {
        auto s = std::make_unique<State>();
        s->saveSteps = {quorin::AppLoopEvent::AddPause([](bool) { SaveAll(); }),
                        quorin::AppLoopEvent::AddFocus([](bool) { SaveAll(); }),
                        quorin::AppLoopEvent::AddQuit([] { SaveAll(); })};
        s->autoSaveWatch = quorin::AppLoopEvent::AddFrame([] {
            if (Slot()) KeepAutoSaving(*Slot());
        });
        s->countInfo = PlayerDataInfo::Load<CountInfo>();
        s->deviceInfo = PlayerDataInfo::Load<DeviceInfo>();
        s->resUpInfo = PlayerDataInfo::Load<ResUpInfo>();
        s->settingInfo = PlayerDataInfo::Load<SettingInfo>();
        s->levelInfo = PlayerDataInfo::Load<LevelInfo>();
        s->allInfos = {s->countInfo.get(), s->deviceInfo.get(), s->resUpInfo.get(), s->settingInfo.get(),
                       s->levelInfo.get()};
        slot = std::move(s);
    }
    // Cheap once started; before that each use tries again (runs without the app-loop hub).
    if (!slot->timerStarted) KeepAutoSaving(*slot);
    return *slot;
}

// The timer is looked up by its key, so repeated calls do not add a second one. Get stops calling
// this once the timer has started; from then on the frame callback notices when it is gone.
bool PlayerData::KeepAutoSaving(State& state) {
    if (quorin::Timer::GetTimer(AUTO_SAVE_TIMER)) return true;
    if (!quorin::TimerExecutor::instance()) {
        if (!state.waitingLogged)
            engine::Log::Warning(
                "[PlayerData] no scene to run the auto-save timer yet; it starts with the first frame");
        state.waitingLogged = true;
        return false;
    }
    if (state.timerStarted)
        engine::Log::Warning("[PlayerData] the auto-save timer was stopped; it starts again");
    quorin::Timer::Pop()
        ->SetKey(AUTO_SAVE_TIMER)
        ->Delay(AUTO_SAVE_DELAY)
        ->Loop(-1, AUTO_SAVE_INTERVAL)
        ->Action([] { AutoSave(); })
        ->Execute();
    state.timerStarted = true;
    return true;
}

PlayerData::State::~State() {
    // The timer is registered by key outside State and would outlive it; its next AutoSave would
    // then call Get and load the records again.
    if (timerStarted) quorin::Timer::Stop(AUTO_SAVE_TIMER);
}

bool PlayerData::AutoSave() {
    bool ok = true;
    for (PlayerDataInfo* info : allInfos())
        if (info->isAutoSave()) ok = info->Save() && ok;
    return Flush() && ok;
}

bool PlayerData::SaveAll() {
    bool ok = true;
    for (PlayerDataInfo* info : allInfos())
        ok = info->Save() && ok;
    // The flush runs even when every Save found its text unchanged, so an earlier failed flush
    // gets another try.
    return Flush() && ok;
}

bool PlayerData::Flush() {
    if (!engine::KeyValueStore::HasDefault()) return false;
    if (engine::KeyValueStore::Default().Flush()) return true;
    engine::Log::Error("[PlayerData] the player records did not reach the disk; the next save retries");
    return false;
}

// Nothing is saved here: changes made since the last save are lost, and references to the records
// become invalid.
void PlayerData::Reset() {
    Slot().reset();
}

}  // namespace torqly
