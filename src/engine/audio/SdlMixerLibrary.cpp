// SDL2_mixer, opened when the sound device is first opened or a clip decoded: a headless run never
// loads it (nor its decoders).
#include <SDL_mixer.h>

#include "engine/render/LazyForward.h"

namespace {
engine::LazyLibrary& Mixer() {
    static engine::LazyLibrary library("libSDL2_mixer-2.0.so.0", "sound is off");
    return library;
}
}  // namespace

TORQLY_LAZY_FORWARD(Mixer(), int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
                    (frequency, format, channels, chunksize), -1)
TORQLY_LAZY_FORWARD(Mixer(), int, Mix_AllocateChannels, (int numchans), (numchans), 0)
TORQLY_LAZY_FORWARD(Mixer(), Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops * src, int freesrc), (src, freesrc),
                    nullptr)
TORQLY_LAZY_FORWARD_VOID(Mixer(), Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
TORQLY_LAZY_FORWARD(Mixer(), int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops),
                    (channel, chunk, loops), -1)
TORQLY_LAZY_FORWARD(Mixer(), int, Mix_HaltChannel, (int channel), (channel), 0)
TORQLY_LAZY_FORWARD(Mixer(), int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
TORQLY_LAZY_FORWARD_VOID(Mixer(), Mix_Pause, (int channel), (channel))
TORQLY_LAZY_FORWARD_VOID(Mixer(), Mix_Resume, (int channel), (channel))
