#pragma once
// Plays an AudioClip. The play state runs on game time (scaled, Time::deltaTime), with or without a
// sound device: a 0.2 s clip stops playing 0.2 s of game time after Play, a looping one plays until
// stopped, a delayed play starts after its delay, and Pause stops the clock. With a device the same
// state drives an SDL_mixer channel; headless runs and machines without sound keep the state only.
//
// Sound is heard only while an AudioListener is active and enabled (see AudioListener.h).

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource final : public Component {
    TORQLY_COMPONENT(AudioSource)
public:
    ~AudioSource() override;

    Ref<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;  // plays each time the component becomes active and enabled
    float volume = 1;         // 0..1
    bool mute = false;

    // Starts the clip from the beginning (restarting it when it plays). No clip: nothing happens.
    void Play();
    // Starts after `seconds` of game time (<= 0: now).
    void PlayDelayed(float seconds);
    // Freezes playback (or the delay still to run) where it is; UnPause continues it.
    void Pause();
    void UnPause();
    void Stop();

    bool isPlaying() const { return _state == State::Playing && !_paused; }
    bool isPaused() const { return _paused; }
    // Waiting out a PlayDelayed.
    bool isDelayed() const { return _state == State::Delayed; }
    // Position in the clip, seconds.
    float time() const { return static_cast<float>(_time); }
    // What the output gets now: 0 when not playing, muted, paused or with no active listener.
    float audibleVolume() const;

    void OnEnable() override;
    void OnDisable() override;
    void Properties(PropertyArchive& archive) override;

    // Advances the play state by `seconds` of game time (the audio system's per-frame step).
    void Tick(double seconds);

private:
    enum class State { Stopped, Delayed, Playing };
    void StartSound();
    void HaltSound();

    State _state = State::Stopped;
    bool _paused = false;
    double _time = 0;
    double _delayLeft = 0;
    int _startFrame = -1;  // the frame that started the state: its own tick does not count
    int _channel = -1;     // mixer channel while sounding
    bool _registered = false;
};

}  // namespace engine
