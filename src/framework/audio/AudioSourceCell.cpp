#include "framework/audio/AudioSourceCell.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Log.h"
#include "engine/Node.h"
#include "framework/audio/AudioManager.h"
#include "framework/loop/Timer.h"

namespace quorin {
namespace {

constexpr int kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr int kIntMin = std::numeric_limits<std::int32_t>::min();

// Plays of a clip of `length` seconds that fill `duration`; a quotient that is infinite or does
// not fit a 32-bit int gives the smallest one.
int LoopsFor(float duration, double length) {
    // A duration of 5 s over a 2 s clip gives 2.5, rounded up to 3 plays. A missing clip has
    // length 0, so the quotient is infinite and the smallest int comes back, which the caller
    // treats as not looping.
    double q = std::ceil(static_cast<double>(duration) / length);
    if (!std::isfinite(q) || q > kIntMax || q < kIntMin) return kIntMin;
    return static_cast<int>(q);
}

}  // namespace

std::int64_t AudioSourceCell::id() {
    // The id is the player's key in the manager's tables and part of its timer key, so it has to
    // stay the same across uses.
    if (!_id) _id = GetInstanceID();
    return *_id;
}

const std::string& AudioSourceCell::stopTimerKey() {
    if (_stopTimerKey.empty()) _stopTimerKey = "[AudioSourceCell]" + std::to_string(id());
    return _stopTimerKey;
}

AudioSourceCell* AudioSourceCell::SetLoop(int loop) {
    _loop = loop;
    // The source's loop flag is set at once, and DoPlay later reads it to recognise endless play.
    if (engine::AudioSource* s = audioSource.get()) s->loop = loop <= 0;
    return this;
}

AudioSourceCell* AudioSourceCell::SetDuration(float duration) {
    _duration = duration;
    return this;
}

AudioSourceCell* AudioSourceCell::SetDelay(float delay) {
    _delay = delay;
    if (engine::AudioSource* s = audioSource.get()) s->playOnAwake = delay <= 0;
    return this;
}

AudioSourceCell* AudioSourceCell::SetInterval(float interval) {
    _interval = interval;
    return this;
}

AudioSourceCell* AudioSourceCell::SetVol(float vol) {
    if (engine::AudioSource* s = audioSource.get()) s->volume = vol;
    return this;
}

AudioSourceCell* AudioSourceCell::SetAudioPlayType(AudioPlayType audioPlayType) {
    _audioPlayType = audioPlayType;
    return this;
}

AudioSourceCell* AudioSourceCell::SetClip(engine::AudioClip* clip) {
    if (engine::AudioSource* s = audioSource.get()) s->clip = clip;
    _clip = clip;
    return this;
}

void AudioSourceCell::SetClipName(std::string_view clipName) {
    _clipName.assign(clipName);  // a pooled player keeps its buffer
    _isBGM = _clipName.find("BGM") != std::string::npos || _clipName.find("bgm") != std::string::npos;
}

AudioSourceCell* AudioSourceCell::SendAction(CanPlayRule canPlay, CellRule onRecordPlay, CellRule onRecyle) {
    _canPlay = std::move(canPlay);
    _onRecordPlay = std::move(onRecordPlay);
    _onRecyle = std::move(onRecyle);
    return this;
}

void AudioSourceCell::Play() {
    if (isRecycled) {
        engine::Log::Error("[AudioSourceCell] Play on a player already back in its pool: " + _clipName);
        return;
    }
    DoPlay();
}

void AudioSourceCell::DoPlay() {
    if (_canPlay && !_canPlay(this)) {
        ReturnToPool();
        return;
    }
    if (_onRecordPlay) _onRecordPlay(this);
    _isPlay = true;

    // Mute first, so a muted sound never starts audible.
    RefreshAudioOnOff();
    engine::AudioSource* source = audioSource.get();
    if (!source || source->isDestroying()) return;

    if (source->loop) {
        source->PlayDelayed(_delay);
        return;
    }
    double len = _clip ? _clip->length() : 0.0;
    int n = _duration > 0 ? LoopsFor(_duration, len) : _loop;
    source->loop = n > 1;
    if (_delay > 0) {
        source->PlayDelayed(_delay);
    } else {
        source->Play();
    }
    if (n == kIntMax) return;

    double playTime = _duration > 0 ? static_cast<double>(_duration) : len * (static_cast<double>(n) + 1.0);
    float firstDelay = static_cast<float>(static_cast<double>(_delay) + playTime);
    // The stop timer holds the player as a plain pointer and the use it was set for (so the std::function
    // needs no heap block): the player stops it whenever it is recycled or destroyed, and a use that
    // ended early has moved the generation on.
    struct Use {
        AudioSourceCell* cell;
        std::uint32_t generation;
    };
    _hasStopTimer = true;
    Timer::Pop()
        ->SetKey(stopTimerKey())
        ->Delay(firstDelay)
        ->Action([use = Use{this, _generation}] {
            AudioSourceCell* cell = use.cell;
            if (cell->isRecycled || cell->_generation != use.generation) return;
            cell->_hasStopTimer = false;  // this timer is finishing; it must not stop itself
            cell->Stop();
        })
        ->Execute();
}

void AudioSourceCell::RefreshAudioOnOff() {
    engine::AudioSource* s = audioSource.get();
    if (!s || s->isDestroying()) {
        Destroy();
        return;
    }
    bool mute = _isBGM ? AudioManager::isMuteMusic() : AudioManager::isMuteAudio();
    if (s->mute != mute) s->mute = mute;
}

void AudioSourceCell::Pause() {
    if (engine::AudioSource* s = audioSource.get()) s->Pause();
}

void AudioSourceCell::Resume() {
    if (engine::AudioSource* s = audioSource.get()) s->UnPause();
}

void AudioSourceCell::Stop() {
    ReturnToPool();
}

void AudioSourceCell::CancelStopTimer() {
    if (!_hasStopTimer) return;
    _hasStopTimer = false;
    Timer::Stop(stopTimerKey());
}

void AudioSourceCell::Bind() {
    if (node()) audioSource = node()->GetComponent<engine::AudioSource>();
}

void AudioSourceCell::OnRecycle() {
    CancelStopTimer();
    ++_generation;
    // Must run before the play type is reset below: the manager reads it to decide whether a
    // Single registration has to go.
    if (_isPlay && _onRecyle) _onRecyle(this);
    _isPlay = false;
    _duration = 0;
    _delay = 0;
    _loop = 1;
    _interval = 0;
    _isBGM = false;
    // The source goes back to its defaults too, or the next user would inherit this one's volume,
    // looping or clip.
    if (engine::AudioSource* s = audioSource.get()) {
        s->Stop();
        s->playOnAwake = true;
        s->loop = false;
        s->volume = 1;
        s->clip.reset();
    }
    _clip.reset();
    _audioPlayType = AudioPlayType::Normal;
    // A node already being destroyed is not switched off any more.
    if (node() && !node()->isDestroying()) node()->SetActive(false);
    NodeRecycleItem::OnRecycle();
}

void AudioSourceCell::OnDestroy() {
    // A player destroyed in use leaves the manager's sets, or its clip could stay "sounding".
    if (_isPlay && _onRecyle) _onRecyle(this);
    _isPlay = false;
    ++_generation;
    CancelStopTimer();  // its action holds this player by pointer
}

void RegisterAudioComponents() {
    engine::ComponentRegistry::Register<AudioSourceCell>();
}

}  // namespace quorin
