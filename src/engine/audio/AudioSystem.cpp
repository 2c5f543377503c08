#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>

#include "core/Log.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace engine {

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

bool AudioSystem::mixer() {
    if (_backend == Backend::Opening) FinishOpening();
    if (_backend != Backend::Undecided) return _backend == Backend::Mixer;
    Engine* engine = Engine::Current();
    _backend = Backend::Silent;
    if (!engine || engine->headless()) return false;
    // A missing or slow sound card can take a tenth of a second to give up: not on a frame.
    _backend = Backend::Opening;
    _opening = std::async(std::launch::async, []() -> std::string {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return std::string("[Audio] no sound device, playing silently: ") + SDL_GetError();
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            std::string why =
                std::string("[Audio] cannot open the sound device, playing silently: ") + Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return why;
        }
        return {};
    });
    return false;
}

void AudioSystem::FinishOpening() {
    if (_opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    std::string failure = _opening.get();
    if (!failure.empty()) {
        Log::Warning(failure);
        _backend = Backend::Silent;
        return;
    }
    _channelOwners.assign(static_cast<std::size_t>(Mix_AllocateChannels(32)), nullptr);
    _backend = Backend::Mixer;
    for (auto& [key, clip] : clips)
        if (clip) clip->DecodePending();
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) _sources.push_back(&source);
    EnsureHook();
}

// Drops the raw pointers to the source. Owned channels are only disowned here, not halted.
void AudioSystem::Unregister(AudioSource& source) {
    std::erase(_sources, &source);
    for (auto& owner : _channelOwners)
        if (owner == &source) owner = nullptr;
}

void AudioSystem::EnsureHook() {
    Engine* engine = Engine::Current();
    // Once this function returns, only the hook's lambda holds the token. An expired token
    // therefore means the old hook is gone, even if a new engine sits at the same address.
    if (!engine || (engine == _hookEngine && !_hookToken.expired())) return;
    auto token = std::make_shared<int>(0);
    _hookEngine = engine;
    _hookToken = token;
    engine->AddHook(FramePhase::Update, [token] { Get().Tick(); }).Release();  // for the engine's life
}

void AudioSystem::Tick() {
    if (_backend == Backend::Opening) FinishOpening();
    double dt = Time::deltaTime();
    // A source may stop or leave while ticking: walk a copy, kept between frames so it allocates once.
    _tickSnapshot.assign(_sources.begin(), _sources.end());
    for (auto& ref : _tickSnapshot)
        if (AudioSource* s = ref.get()) s->Tick(dt);
    _tickSnapshot.clear();
}

int AudioSystem::Play(Mix_Chunk* chunk, bool loop, const AudioSource* owner) {
    if (!chunk || !mixer()) return -1;
    // Channel -1 asks for any free one; a loop count of -1 repeats without end and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel sounds: grow the pool and try once more.
        int count = Mix_AllocateChannels(static_cast<int>(_channelOwners.size()) * 2);
        _channelOwners.resize(static_cast<std::size_t>(count), nullptr);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) return -1;
    _channelOwners[static_cast<std::size_t>(channel)] = owner;
    return channel;
}

void AudioSystem::Halt(int channel, const AudioSource* owner) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= _channelOwners.size()) return;
    if (_channelOwners[static_cast<std::size_t>(channel)] != owner) return;
    // With the slot empty, a second Halt from the same owner stops at the check above.
    _channelOwners[static_cast<std::size_t>(channel)] = nullptr;
    Mix_HaltChannel(channel);
}

void AudioSystem::Pause(int channel, const AudioSource* owner, bool pause) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= _channelOwners.size()) return;
    if (_channelOwners[static_cast<std::size_t>(channel)] != owner) return;
    if (pause) {
        Mix_Pause(channel);
    } else {
        Mix_Resume(channel);
    }
}

void AudioSystem::SetVolume(int channel, const AudioSource* owner, float volume) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= _channelOwners.size()) return;
    if (_channelOwners[static_cast<std::size_t>(channel)] != owner) return;
    // Adding 0.5 rounds to the nearest step: 0.7 * 128 + 0.5 = 90.1 gives 90.
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace engine
