#pragma once
// Private to the audio module: the class-wide audio state (backend, clip cache, live sources and
// listeners) and the per-frame step that advances every source on game time.

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

struct Mix_Chunk;

namespace engine {

class AudioClip;
class AudioSource;
class Engine;

class AudioSystem {
public:
    static AudioSystem& Get();

    // Starts opening the sound device on first use (on a thread of its own, so no frame waits for
    // it) unless the engine is headless. Until it is open, and for good when it cannot be, sounds
    // are silent (states and timings only); clips loaded meanwhile are decoded once it opens.
    bool mixer();
    bool opening() const { return _backend == Backend::Opening; }

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    int listeners = 0;

    // Mixer channels, owned by one source at a time: a finished channel may be reused by another
    // source, so every call names its owner and does nothing for a channel it lost.
    int Play(Mix_Chunk* chunk, bool loop, const AudioSource* owner);
    void Halt(int channel, const AudioSource* owner);
    void Pause(int channel, const AudioSource* owner, bool pause);
    void SetVolume(int channel, const AudioSource* owner, float volume);

    std::map<std::string, std::unique_ptr<AudioClip>> clips;  // by resolved path; null: absent

private:
    void EnsureHook();
    void Tick();

    void FinishOpening();

    enum class Backend { Undecided, Opening, Silent, Mixer };
    Backend _backend = Backend::Undecided;
    std::future<std::string> _opening;  // the device's open: empty text, or why it failed
    std::vector<AudioSource*> _sources;
    std::vector<Ref<AudioSource>> _tickSnapshot;  // the sources of the running Tick
    std::vector<const AudioSource*> _channelOwners;
    Engine* _hookEngine = nullptr;
    std::weak_ptr<int> _hookToken;  // expires when the engine holding the hook is gone
};

}  // namespace engine
