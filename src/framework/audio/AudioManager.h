#pragma once
// Every sound of the game: pooled players by sound name, clip caching, the rules that let a play
// start (a minimum interval between plays of one clip, single-instance play types), the two mute
// switches applied to the sounding players at once, and the listener switch that silences all
// sound (while an advertisement shows). Class-wide; main thread only.
//
//   AudioManager::Init();                        // once, with an active scene
//   AudioManager::PopAudioCell("click")->Play();
//
// The players hang under the node "AudioCellRoot", which survives scene changes; the pool of
// players is built from the template "Audio/AudioSourceCell".

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "framework/audio/AudioPlayType.h"
#include "framework/audio/AudioSourceCell.h"
#include "framework/res/StepwiseUnload.h"

namespace engine {
class Node;
}

namespace quorin {

class AudioManager {
public:
    // Seconds after Init at which the listener is looked up (or added to "AudioCellRoot").
    static constexpr float LISTENER_DELAY = 1;
    // Players made ready at Init.
    static constexpr int PREPARE_COUNT = 2;

    // Creates "AudioCellRoot" (survives scene changes), initialises the player pool from
    // "Audio/AudioSourceCell" with two players ready, and starts the 1 s timer that finds the
    // listener. A second call while the root lives does nothing. Needs an active scene and an
    // installed NodeFactory; a missing template raises std::invalid_argument.
    static void Init();

    // A player for the sound "Audio/" + audioName, active under "AudioCellRoot", its clip (absent
    // when the file is missing), clip path and rules set, with the defaults: play once, no
    // duration, no delay, no interval, Normal. Raises PoolUninitError before Init.
    static AudioSourceCell* PopAudioCell(std::string_view audioName);

    static bool isMuteAudio();  // sound effects muted
    static bool isMuteMusic();  // music muted
    static void SetMuteAudio(bool mute);
    static void SetMuteMusic(bool mute);
    // Applies the mute switches to every sounding player.
    static void RefreshAllAudioOnOff();

    // Switches the listener off (true) or on (false): off silences every sound, on brings it back.
    // Asked before the listener is known, the wish is kept and applied when it is found; a listener
    // destroyed since is looked up again.
    static void PauseOrResumeAll(bool isPause);

    // Unloads every cached clip and empties the cache. Players using them fall silent.
    static void UnloadAllAudioClip();

    // The stepwise unload: a snapshot of the cached paths taken when it is made; each step unloads
    // the next path still cached and waits one step; it ends after the last path. Run it on a
    // routine or a StepTask (StepTask::Pop()->Delay(AudioManager::AsyncUnloadAllAudioClip())).
    using UnloadRoutine = StepwiseUnload;
    static std::unique_ptr<UnloadRoutine> AsyncUnloadAllAudioClip();

    // --- inspection ---
    static engine::Node* audioCellRoot();
    // The listener in use; absent until LISTENER_DELAY after Init.
    static engine::AudioListener* listener();
    // The players that have started to play and not yet returned, by id.
    static std::vector<AudioSourceCell*> sounding();
    static bool IsSounding(AudioSourceCell* cell);
    // The id of the sounding Single player of a clip path.
    static std::optional<std::int64_t> SingleOf(std::string_view clipPath);
    // Scaled game time (s) of the last started play of a clip path.
    static std::optional<float> LastPlayTime(std::string_view clipPath);
    // Whether a clip path is cached (absent clips included).
    static bool IsClipCached(std::string_view clipPath);
    static std::size_t cachedClipCount();

    // Forgets every class-wide state (players and clips are not touched).
    static void ResetForTests();

private:
    friend class AudioSourceCell;

    static bool CanPlay(AudioSourceCell* cell);
    static void OnRecordPlay(AudioSourceCell* cell);
    static void OnRecyle(AudioSourceCell* cell);
    static engine::AudioClip* LoadAudioClip(const std::string& path);
    static void FindListener();
    static void ApplyListener();
};

}  // namespace quorin
