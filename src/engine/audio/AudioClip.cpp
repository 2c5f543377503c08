#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "core/Log.h"
#include "engine/Resources.h"
#include "engine/audio/AudioSystem.h"

namespace engine {
namespace {

// Reads little-endian whatever the host's byte order: 44 AC 00 00 gives 44100. The cast to
// unsigned char stops bytes above 0x7F from being sign-extended. The caller makes sure that four
// bytes are there.
std::uint32_t U32(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + i])); };
    return static_cast<std::uint16_t>(u(0) | u(1) << 8);
}

// Includes the resource root, so the same path under another root is a separate entry.
std::string CacheKey(std::string_view path) {
    return (Resources::Root() / std::string(path)).string();
}

// The mixer's chunk of a WAV file already checked by ParseWav; null, logged, when it refuses it.
Mix_Chunk* DecodeWav(const std::string& bytes, std::string_view name) {
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) Log::Error("[Audio] malformed WAV " + std::string(name) + ": " + Mix_GetError());
    return chunk;
}

}  // namespace

// Goes through the chunks from offset 12, skipping unknown ones, and succeeds at the first data
// chunk that follows a valid format chunk. On failure info may be partly filled.
bool ParseWav(std::string_view b, WavInfo& info, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    int blockAlign = 0;
    std::size_t at = 12;
    // A chunk header takes 8 bytes: a 4-byte id and a 4-byte size.
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        std::uint64_t size = U32(b, at + 4);
        std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) {
                error = "truncated format chunk";
                return false;
            }
            info.format = U16(b, body);
            info.channels = U16(b, body + 2);
            info.frequency = static_cast<int>(U32(b, body + 4));
            blockAlign = U16(b, body + 12);
            info.bitsPerSample = U16(b, body + 14);
            // 0xFFFE marks the extensible WAV layout, where the actual format code sits at the
            // start of the subformat field, 24 bytes into the chunk.
            if (info.format == 0xFFFE && size >= 40 && body + 26 <= b.size()) info.format = U16(b, body + 24);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "data before the format chunk";
                return false;
            }
            bool pcm = info.format == 1 && (info.bitsPerSample == 8 || info.bitsPerSample == 16 ||
                                            info.bitsPerSample == 24 || info.bitsPerSample == 32);
            bool flt = info.format == 3 && (info.bitsPerSample == 32 || info.bitsPerSample == 64);
            if (!pcm && !flt) {
                error = "unsupported sample format " + std::to_string(info.format) + "/" +
                        std::to_string(info.bitsPerSample) + " bits";
                return false;
            }
            // Stereo 16-bit must have a block of 2 * 16 / 8 = 4 bytes. With at least one channel
            // and 8 bits per sample the block cannot be zero, which the division below relies on.
            if (info.channels < 1 || info.channels > 8 || info.frequency < 1 || info.frequency > 384000 ||
                blockAlign != info.channels * info.bitsPerSample / 8) {
                error = "inconsistent format chunk";
                return false;
            }
            // A data size beyond the end of the file counts what is there.
            std::uint64_t available = std::min<std::uint64_t>(size, b.size() - body);
            // Rounds down, so 10 bytes in blocks of 4 count as 2 frames and the incomplete one is
            // dropped.
            info.frames = static_cast<std::int64_t>(available / static_cast<std::uint64_t>(blockAlign));
            return true;
        }
        // A chunk of 5 bytes is followed by one pad byte, so the next header starts at body + 6.
        at = body + static_cast<std::size_t>(size + (size & 1));  // chunks are padded to even sizes
        // Ends the walk if the offset wrapped around, which a huge size can cause where size_t has
        // 32 bits.
        if (at < body) break;
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

AudioClip::AudioClip(std::string name, std::int64_t frames, int frequency, int channels, Mix_Chunk* chunk)
    : _name(std::move(name)), _frames(frames), _frequency(frequency), _channels(channels), _chunk(chunk) {}

AudioClip::~AudioClip() {
    // The chunk is null for clips loaded without a mixer.
    if (_chunk) Mix_FreeChunk(_chunk);
}

AudioClip* AudioClip::Load(std::string_view path) {
    // Clips leave with the other resources when the store is unloaded.
    [[maybe_unused]] static const Registration unloadHandler = Resources::AddUnloadHandler(
        [] { AudioClip::UnloadAll(); }, [](std::string_view p) { AudioClip::Unload(p); });
    auto& clips = AudioSystem::Get().clips;
    std::string key = CacheKey(path);
    if (auto it = clips.find(key); it != clips.end()) return it->second.get();
    auto& slot = clips[key];
    auto file = Resources::Find(path);
    if (!file) {
        Log::Error("[Audio] missing clip: " + std::string(path));
        return nullptr;
    }
    // One read of the whole file into a buffer of its size (not a growing string stream).
    std::ifstream in(*file, std::ios::binary | std::ios::ate);
    std::string bytes;
    if (in) {
        bytes.resize(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    WavInfo info;
    std::string error;
    if (!in || !ParseWav(bytes, info, error)) {
        Log::Error("[Audio] malformed WAV " + std::string(path) + ": " +
                   (error.empty() ? "unreadable" : error));
        return nullptr;
    }
    Mix_Chunk* chunk = nullptr;
    AudioSystem& audio = AudioSystem::Get();
    if (audio.mixer()) {
        chunk = DecodeWav(bytes, path);
        if (!chunk) return nullptr;
    }
    slot = std::make_unique<AudioClip>(std::string(path), info.frames, info.frequency, info.channels, chunk);
    if (!chunk && audio.opening()) slot->_pendingWav = std::move(bytes);
    return slot.get();
}

void AudioClip::DecodePending() {
    if (_pendingWav.empty() || _chunk) return;
    std::string bytes = std::move(_pendingWav);
    _pendingWav.clear();
    _chunk = DecodeWav(bytes, _name);
}

void AudioClip::Unload(std::string_view path) {
    // Also removes a remembered failure, so the next Load tries the file again.
    AudioSystem::Get().clips.erase(CacheKey(path));
}

void AudioClip::UnloadAll() {
    AudioSystem::Get().clips.clear();
}

}  // namespace engine
