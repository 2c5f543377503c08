#pragma once
// A sound asset: a WAV file under the resource root ("Audio/click" -> Audio/click.wav), decoded
// once and cached by the clip store, which owns it. Keep a Ref<AudioClip>: it tests false once the
// clip is unloaded. Lengths come from the file's sample count, so they are the same with or
// without a sound device.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Object.h"

struct Mix_Chunk;

namespace engine {

class AudioClip final : public Object {
public:
    // The cached clip, loading it on first use. Missing or malformed file: nullptr and one error
    // line naming the path (the absence is cached too, until UnloadAll).
    static AudioClip* Load(std::string_view path);
    static void Unload(std::string_view path);
    static void UnloadAll();

    ~AudioClip() override;

    const std::string& name() const { return _name; }  // the resource path it was loaded by
    double length() const { return _frames / static_cast<double>(_frequency); }  // seconds
    std::int64_t samples() const { return _frames; }                             // sample frames per channel
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }

    // Backend side: the decoded chunk when a sound device is open.
    Mix_Chunk* chunk() const { return _chunk; }

    AudioClip(std::string name, std::int64_t frames, int frequency, int channels, Mix_Chunk* chunk);

private:
    friend class AudioSystem;
    // A clip loaded while the sound device was still opening keeps its file until the device is
    // there; then AudioSystem decodes it.
    void DecodePending();
    std::string _pendingWav;
    std::string _name;
    std::int64_t _frames;
    int _frequency;
    int _channels;
    Mix_Chunk* _chunk;
};

// WAV header facts; false with a reason for anything that is not a readable PCM or float WAV.
struct WavInfo {
    int format = 0;  // 1 PCM, 3 IEEE float
    int channels = 0;
    int frequency = 0;
    int bitsPerSample = 0;
    std::int64_t frames = 0;
};
bool ParseWav(std::string_view bytes, WavInfo& info, std::string& error);

}  // namespace engine
