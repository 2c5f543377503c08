/*
 * Keeps a play state that runs on game time and mirrors it to a mixer channel when the clip has a
 * decoded chunk. OnEnable registers the source with AudioSystem, and Tick then runs down the
 * delay, moves the position, ends or wraps the clip and refreshes the channel's volume. Since the
 * state never depends on the channel, timing is the same without a device. _channel is -1 until a
 * sound starts and again after HaltSound, and calls on it pass this along with the number.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/PropertyArchive.h"
#include "engine/Time.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSource::~AudioSource() {
    // Needed here as well as in OnDisable, so that destruction alone also gives up the channel and
    // the registration.
    HaltSound();
    if (_registered) AudioSystem::Get().Unregister(*this);
}

void AudioSource::OnEnable() {
    AudioSystem::Get().Register(*this);
    _registered = true;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    AudioSystem::Get().Unregister(*this);
    _registered = false;
}

void AudioSource::Play() {
    // Gives up the old channel first, so a restart does not leave the previous sound running
    // beside the new one.
    HaltSound();
    _paused = false;
    _time = 0;
    _delayLeft = 0;
    if (!clip) {
        _state = State::Stopped;
        return;
    }
    _state = State::Playing;
    _startFrame = Time::frameCount();
    StartSound();
}

void AudioSource::PlayDelayed(float seconds) {
    if (seconds <= 0) {
        Play();
        return;
    }
    HaltSound();
    _paused = false;
    _time = 0;
    if (!clip) {
        _state = State::Stopped;
        return;
    }
    _state = State::Delayed;
    _delayLeft = seconds;
    _startFrame = Time::frameCount();
}

void AudioSource::Pause() {
    if (_state == State::Stopped || _paused) return;
    _paused = true;
    AudioSystem::Get().Pause(_channel, this, true);
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    AudioSystem::Get().Pause(_channel, this, false);
}

void AudioSource::Stop() {
    HaltSound();
    _state = State::Stopped;
    _paused = false;
    _time = 0;
    _delayLeft = 0;
}

float AudioSource::audibleVolume() const {
    // Checks the listener on every call, so with Tick refreshing the volume a listener switched on
    // or off takes effect while the source plays on.
    if (_state != State::Playing || _paused || mute || !AudioListener::audible()) return 0;
    return std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Tick(double seconds) {
    if (_state == State::Stopped || _paused) return;
    // The frame that started this state has already spent its time before the call.
    if (_startFrame == Time::frameCount()) {
        AudioSystem::Get().SetVolume(_channel, this, audibleVolume());
        return;
    }
    AudioClip* c = clip.get();
    if (!c) {
        Stop();
        return;
    }
    if (_state == State::Delayed) {
        _delayLeft -= seconds;
        if (_delayLeft > 1e-9) return;
        // The overshoot goes into the clip: with 0.05 s of delay left, a tick of 0.08 s starts the
        // sound and puts the position at 0.03 s.
        seconds = -_delayLeft;
        _delayLeft = 0;
        _state = State::Playing;
        StartSound();
    }
    double length = c->length();
    _time += seconds;
    // Must come before the wrap below, since fmod by zero gives NaN.
    if (length <= 0) {
        Stop();
        return;
    }
    // The small tolerance keeps rounding in the summed deltas from stretching the clip by one more
    // frame.
    if (_time + 1e-9 >= length) {
        if (!loop) {
            Stop();
            return;
        }
        // Keeps the remainder: a 0.2 s loop that reaches 0.25 s continues at 0.05 s.
        _time = std::fmod(_time, length);
    }
    AudioSystem::Get().SetVolume(_channel, this, audibleVolume());
}

void AudioSource::StartSound() {
    AudioClip* c = clip.get();
    // Without a chunk the source makes no sound, but its state and clock go on.
    if (!c || !c->chunk()) return;
    _channel = AudioSystem::Get().Play(c->chunk(), loop, this);
    AudioSystem::Get().SetVolume(_channel, this, audibleVolume());
}

void AudioSource::HaltSound() {
    if (_channel >= 0) AudioSystem::Get().Halt(_channel, this);
    _channel = -1;
}

void AudioSource::Properties(PropertyArchive& a) {
    Component::Properties(a);
    std::string clipName = clip ? clip->name() : std::string();
    // Writing leaves the key out when there is no clip, and reading without the key keeps the
    // current clip.
    if (a.reading() || clip) a.Property("clip", clipName);
    if (a.reading() && a.Has("clip")) clip = AudioClip::Load(clipName);
    a.Property("loop", loop);
    a.Property("playOnAwake", playOnAwake);
    a.Property("volume", volume);
    a.Property("mute", mute);
}

}  // namespace engine
