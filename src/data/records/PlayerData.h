#pragma once
// The five player records, loaded once for the whole run and saved on a timer (CountInfo 5 s after
// first use, then every 60 s), at every pause, focus change and quit (all five), and by the writers
// that call a record's Save. Main thread only.
//
// The pause, focus and quit saves are registered before the records are loaded, so nothing that
// happens later can leave a run without them. The auto-save timer needs a scene: before one exists
// it waits (logged once) and starts on a later frame or use; a timer stopped by anyone else is
// started again (logged).

#include <array>
#include <memory>
#include <string_view>
#include <type_traits>

#include "core/Registration.h"
#include "data/records/CountInfo.h"
#include "data/records/DeviceInfo.h"
#include "data/records/LevelInfo.h"
#include "data/records/ResUpInfo.h"
#include "data/records/SettingInfo.h"

namespace torqly {

class PlayerData {
public:
    static CountInfo& countInfo() { return *Get().countInfo; }
    static DeviceInfo& deviceInfo() { return *Get().deviceInfo; }
    static ResUpInfo& resUpInfo() { return *Get().resUpInfo; }
    static SettingInfo& settingInfo() { return *Get().settingInfo; }
    static LevelInfo& levelInfo() { return *Get().levelInfo; }
    // countInfo, deviceInfo, resUpInfo, settingInfo, levelInfo: the order saves go in.
    static const std::array<PlayerDataInfo*, 5>& allInfos() { return Get().allInfos; }

    // Saves every record, then flushes the store. False when a save or the flush failed (logged).
    static bool SaveAll();
    // Makes every save so far durable; false (logged) when the store could not commit.
    static bool Flush();

    // Replaces the contents of the record of class T by a fresh record's, written at once. The record
    // object itself stays, so references to it remain valid.
    template <class T>
    static void Clear();
    // A loaded record of class T whose values cannot be used: its stored text is kept aside with the
    // load error line naming `reason`, and the record is cleared.
    template <class T>
    static void Refuse(std::string_view reason);

    static bool isLoaded() { return Slot() != nullptr; }
    // Drops the records and stops the save points (tests, and tools that reopen a data folder).
    static void Reset();

private:
    struct State {
        std::unique_ptr<CountInfo> countInfo;
        std::unique_ptr<DeviceInfo> deviceInfo;
        std::unique_ptr<ResUpInfo> resUpInfo;
        std::unique_ptr<SettingInfo> settingInfo;
        std::unique_ptr<LevelInfo> levelInfo;
        std::array<PlayerDataInfo*, 5> allInfos{};
        std::array<engine::Registration, 3> saveSteps;  // pause, focus, quit
        engine::Registration autoSaveWatch;             // each frame: the auto-save timer runs
        bool timerStarted = false;                      // the timer has been started once
        bool waitingLogged = false;
        ~State();
    };
    static std::unique_ptr<State>& Slot();
    static State& Get();
    // Starts the auto-save timer unless it runs; false while there is no scene to run it in.
    static bool KeepAutoSaving(State& state);
    static bool AutoSave();
};

template <class T>
void PlayerData::Clear() {
    State& s = Get();
    T* kept = nullptr;
    if constexpr (std::is_same_v<T, CountInfo>) {
        kept = s.countInfo.get();
    } else if constexpr (std::is_same_v<T, DeviceInfo>) {
        kept = s.deviceInfo.get();
    } else if constexpr (std::is_same_v<T, ResUpInfo>) {
        kept = s.resUpInfo.get();
    } else if constexpr (std::is_same_v<T, SettingInfo>) {
        kept = s.settingInfo.get();
    } else {
        static_assert(std::is_same_v<T, LevelInfo>, "PlayerData holds five record classes");
        kept = s.levelInfo.get();
    }
    // The record object stays: references taken earlier see the fresh contents.
    *kept = std::move(*PlayerDataInfo::New<T>());
}

template <class T>
void PlayerData::Refuse(std::string_view reason) {
    Get();
    PlayerDataInfo::SetAside(PlayerDataInfo::KeyFor(T::StaticClass().Name()), reason);
    Clear<T>();
}

}  // namespace torqly
