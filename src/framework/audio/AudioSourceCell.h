#pragma once
// A pooled sound player: one per pooled node of the template "Audio/AudioSourceCell", beside the
// node's AudioSource. AudioManager::PopAudioCell hands one out configured for a clip; the caller
// chains setters and starts it:
//   AudioManager::PopAudioCell("bgm")->SetLoop(-1)->SetAudioPlayType(AudioPlayType::Single)->Play();
// The player returns itself to its pool when its sound is over (a stop timer), on Stop(), or at
// once when the manager refuses the play. A player that loops for ever leaves only through Stop().
// Keep no pointer to a player after it has returned: the pool hands it out again.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "framework/audio/AudioPlayType.h"
#include "framework/pool/NodeRecycleItem.h"

namespace quorin {

class AudioSourceCell final : public NodeRecycleItem {
    TORQLY_COMPONENT(AudioSourceCell)
public:
    using CanPlayRule = std::function<bool(AudioSourceCell*)>;
    using CellRule = std::function<void(AudioSourceCell*)>;

    // The audio source on the same node, found when the node is built.
    engine::Ref<engine::AudioSource> audioSource;

    bool isBGM() const { return _isBGM; }
    // Seconds: minimum time since the clip's last started play for this play to start; 0 = no limit.
    float interval() const { return _interval; }
    AudioPlayType audioPlayType() const { return _audioPlayType; }
    // The clip path, "Audio/" followed by the sound name.
    const std::string& clipName() const { return _clipName; }
    // The engine's instance number of this component, taken on first use and kept.
    std::int64_t id();

    // --- builder (each returns this player) ---
    // Play count; 0 or less loops for ever (no stop timer).
    AudioSourceCell* SetLoop(int loop);
    // Seconds of wanted total play time (the clip loops to fill it); 0 = not set.
    AudioSourceCell* SetDuration(float duration);
    // Seconds before the sound starts; 0 = none.
    AudioSourceCell* SetDelay(float delay);
    AudioSourceCell* SetInterval(float interval);
    // 0..1.
    AudioSourceCell* SetVol(float vol);
    AudioSourceCell* SetAudioPlayType(AudioPlayType audioPlayType);
    AudioSourceCell* SetClip(engine::AudioClip* clip);
    // Music is any name containing "BGM" or "bgm" (exactly these capitalisations).
    void SetClipName(std::string_view clipName);
    AudioSourceCell* SendAction(CanPlayRule canPlay, CellRule onRecordPlay, CellRule onRecyle);

    // Starts the sound, or returns the player at once when the manager refuses the play.
    void Play();
    // Applies the manager's mute switch for music or for sound effects; a player whose audio
    // source is gone destroys itself.
    void RefreshAudioOnOff();
    void Pause();
    void Resume();
    // Back to the pool (stops the sound).
    void Stop();

    // Play has started this use.
    bool isPlay() const { return _isPlay; }
    int loop() const { return _loop; }
    float duration() const { return _duration; }
    float delay() const { return _delay; }
    engine::AudioClip* clip() const { return _clip.get(); }
    // Counts the uses that have ended; a stop timer acts only on the use that started it.
    std::uint32_t generation() const { return _generation; }
    // The key of this player's stop timer while one runs.
    const std::string& stopTimerKey();

    void Bind() override;
    void OnRecycle() override;
    using NodeRecycleItem::OnRecycle;
    void OnDestroy() override;

private:
    void DoPlay();
    void CancelStopTimer();

    bool _isBGM = false;
    float _interval = 0;
    AudioPlayType _audioPlayType = AudioPlayType::Normal;
    std::string _clipName;
    std::string _stopTimerKey;  // made once: a play builds no key
    std::optional<std::int64_t> _id;
    int _loop = 1;
    float _duration = 0;  // seconds
    float _delay = 0;     // seconds
    engine::Ref<engine::AudioClip> _clip;
    bool _isPlay = false;
    CanPlayRule _canPlay;
    CellRule _onRecordPlay;
    CellRule _onRecyle;
    std::uint32_t _generation = 0;
    bool _hasStopTimer = false;
};

// Registers AudioSourceCell with the component registry (AudioManager::Init does it too).
void RegisterAudioComponents();

}  // namespace quorin
