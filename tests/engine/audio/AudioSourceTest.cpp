/*
 * Tests clip loading and the playback clock of audio sources against small WAV files generated on
 * the spot. The fixture points Resources at a temporary directory, writes two silent clips of
 * known length there and creates a listener. Tests then start a source, advance game time by
 * amounts chosen to fall just before or just after the clip's end, and read its state. The last
 * test writes broken files instead and expects a null clip with a single error line.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Binary mode keeps the bytes unchanged on every platform. The stream is a temporary, so the file
// is flushed and closed before the function returns and can be loaded at once.
void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Lowest byte first, as WAV headers require: Le(8000, 4) is 0x1F40 and gives 40 1F 00 00. The
// count must not exceed 4, because a shift by 32 bits or more is undefined for this type.
std::string Le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return s;
}

// A PCM WAV of `frames` silent frames; `format` and `fmtSize` let tests break it.
std::string Wav(std::uint32_t frames, int rate = 8000, int channels = 1, int bits = 16, int format = 1) {
    // Bytes per frame across all channels: 2 for 16-bit mono, 4 for 16-bit stereo. Multiplied by
    // the rate it also gives the header's bytes per second.
    std::uint32_t align = static_cast<std::uint32_t>(channels * bits / 8);
    std::string fmt = Le(static_cast<std::uint32_t>(format), 2) +
                      Le(static_cast<std::uint32_t>(channels), 2) + Le(static_cast<std::uint32_t>(rate), 4) +
                      Le(static_cast<std::uint32_t>(rate) * align, 4) + Le(align, 2) +
                      Le(static_cast<std::uint32_t>(bits), 2);
    std::string data(frames * align, '\0');
    // The LIST chunk makes the reader skip a chunk it does not need. Its size is odd, so a pad
    // byte follows that the size of 3 does not count; a reader that ignored the padding would look
    // for "data" one byte too early.
    std::string body = "WAVE" + std::string("fmt ") + Le(16, 4) + fmt + "LIST" + Le(3, 4) + "abc" +
                       std::string(1, '\0') + "data" + Le(static_cast<std::uint32_t>(data.size()), 4) + data;
    return "RIFF" + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

class AudioSourceTest : public testsupport::EngineFixture {
protected:
    // The old root is saved in the initialiser list, before SetRoot replaces it.
    AudioSourceTest() : _oldRoot(Resources::Root()) {
        Resources::SetRoot(_dir.path());
        // 1600 frames at 8000 per second last 0.2 s; below, 22050 at 44100 last 0.5 s.
        WriteFile(_dir.path() / "Audio/click.wav", Wav(1600));              // 0.2 s
        WriteFile(_dir.path() / "Audio/stereo.wav", Wav(22050, 44100, 2));  // 0.5 s
        Node* ears = Node::Create("Listener");
        listener = ears->AddComponent<AudioListener>();
    }
    // Loaded clips are cached by path, so they are dropped here to keep the next test from getting
    // this one's. The root is restored before _dir, a member, is destroyed.
    ~AudioSourceTest() override {
        AudioClip::UnloadAll();
        Resources::SetRoot(_oldRoot);
    }
    // Turns off playOnAwake so that only the test's own calls start the clock. The clip is null
    // when loading fails, which the malformed file test relies on.
    AudioSource* Source(const char* clip = "Audio/click") {
        Node* n = Node::Create("Player");
        auto* s = n->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = AudioClip::Load(clip);
        return s;
    }

    AudioListener* listener = nullptr;

private:
    testsupport::TempDir _dir;
    std::filesystem::path _oldRoot;
};

TEST_F(AudioSourceTest, ClipLengthComesFromTheSampleCount) {
    AudioClip* click = AudioClip::Load("Audio/click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click, AudioClip::Load("Audio/click")) << "cached";
    EXPECT_DOUBLE_EQ(click->length(), 0.2);
    EXPECT_EQ(click->samples(), 1600);
    AudioClip* stereo = AudioClip::Load("Audio/stereo");
    ASSERT_NE(stereo, nullptr);
    EXPECT_DOUBLE_EQ(stereo->length(), 0.5);
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->frequency(), 44100);
    // The reference must turn false once the clip is unloaded, not keep pointing at it.
    Ref<AudioClip> kept = click;
    AudioClip::UnloadAll();
    EXPECT_FALSE(kept);
}

TEST_F(AudioSourceTest, OneShotPlaysForItsLengthOfGameTime) {
    AudioSource* s = Source();
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Advance(0.15);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.15, 1e-4);
    // Brings the total to 0.21 s, just past the 0.2 s clip; the position then reads 0 again.
    Advance(0.06);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    Time::SetTimeScale(0.5f);  // game time, not wall time
    s->Play();
    // At half speed this is 0.15 s of the clip, and the next 0.12 brings it to 0.21.
    Advance(0.3);
    EXPECT_TRUE(s->isPlaying());
    Advance(0.12);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
    AudioSource* s = Source();
    s->loop = true;
    s->Play();
    // Five full passes of 0.2 s plus 0.05 s into the sixth.
    Advance(1.05);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.05, 1e-3) << "wraps around the clip";
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    Advance(0.1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DelayedPlayStartsAfterTheDelay) {
    AudioSource* s = Source();
    s->PlayDelayed(0.5f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isDelayed());
    Advance(0.45);
    EXPECT_FALSE(s->isPlaying());
    // 0.55 s in total, less the 0.5 s delay, leaves the clip 0.05 s in.
    Advance(0.1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.05, 1e-3);
    Advance(0.2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->isDelayed());
}

TEST_F(AudioSourceTest, PauseStopsTheClockUntilUnPause) {
    AudioSource* s = Source();
    s->Play();
    Advance(0.1);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // Far longer than the clip, so a clock that kept running would have ended it.
    Advance(1);
    EXPECT_NEAR(s->time(), 0.1, 1e-4);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Advance(0.05);
    EXPECT_NEAR(s->time(), 0.15, 1e-4);
    Advance(0.06);
    EXPECT_FALSE(s->isPlaying());

    // A paused delay waits too.
    s->PlayDelayed(0.2f);
    Advance(0.1);
    s->Pause();
    Advance(1);
    s->UnPause();
    EXPECT_TRUE(s->isDelayed());
    // The delay had used 0.1 s before the pause; 0.11 more passes its 0.2 s.
    Advance(0.11);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, ListenerSwitchSilencesEverythingAtOnce) {
    AudioSource* a = Source();
    AudioSource* b = Source("Audio/stereo");
    a->volume = 0.5f;
    // The 0.2 s clip must loop to be still playing after the 0.3 s below; the stereo clip is long
    // enough without.
    a->loop = true;
    a->Play();
    b->Play();
    EXPECT_FLOAT_EQ(a->audibleVolume(), 0.5f);
    EXPECT_FLOAT_EQ(b->audibleVolume(), 1.0f);
    listener->SetEnabled(false);
    EXPECT_FALSE(AudioListener::audible());
    EXPECT_EQ(a->audibleVolume(), 0.0f);
    EXPECT_EQ(b->audibleVolume(), 0.0f);
    Advance(0.3);
    EXPECT_TRUE(a->isPlaying()) << "silenced sources keep their clocks";
    EXPECT_TRUE(b->isPlaying());
    listener->SetEnabled(true);
    EXPECT_FLOAT_EQ(a->audibleVolume(), 0.5f);
    a->mute = true;
    EXPECT_EQ(a->audibleVolume(), 0.0f);
    listener->node()->SetActive(false);
    EXPECT_FALSE(AudioListener::audible()) << "no active listener, no sound";
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnActivationAndDeactivationStops) {
    Node* n = Node::Create("Music");
    // Inactive first, so that the clip and loop flag are set before activation starts playback.
    n->SetActive(false);
    auto* s = n->AddComponent<AudioSource>();
    s->clip = AudioClip::Load("Audio/click");
    s->loop = true;
    EXPECT_FALSE(s->isPlaying());
    n->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    n->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, MissingOrMalformedClipIsAbsentWithOneErrorLine) {
    std::string wav = Wav(100);
    std::string badFormat = wav;
    // Byte 20 is the low byte of the format tag: 12 bytes of RIFF header and 8 of chunk header
    // come before it.
    badFormat[20] = 2;  // ADPCM
    struct Case {
        const char* path;
        const char* file;
        std::string bytes;
        const char* line;
    };
    // The cuts follow Wav's layout. 30 bytes end 10 bytes into the 16-byte format chunk, and 44
    // bytes end just after the LIST chunk's size, before any "data".
    const Case cases[] = {
        {"Audio/none", nullptr, "", "[Audio] missing clip: Audio/none"},
        {"Audio/text", "Audio/text.wav", "this is not audio",
         "[Audio] malformed WAV Audio/text: not a RIFF/WAVE file"},
        {"Audio/short", "Audio/short.wav", wav.substr(0, 30),
         "[Audio] malformed WAV Audio/short: truncated format chunk"},
        {"Audio/adpcm", "Audio/adpcm.wav", badFormat,
         "[Audio] malformed WAV Audio/adpcm: unsupported sample format 2/16"},
        {"Audio/nodata", "Audio/nodata.wav", wav.substr(0, 44),
         "[Audio] malformed WAV Audio/nodata: no data chunk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.file) WriteFile(Resources::Root() / c.file, c.bytes);
        log.Clear();
        EXPECT_EQ(AudioClip::Load(c.path), nullptr);
        // The second attempt must fail too but add no second error, so the count below stays at 1.
        EXPECT_EQ(AudioClip::Load(c.path), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test and the message may go on after it.
        EXPECT_EQ(log.Entries()[0].message.rfind(c.line, 0), 0u) << log.Entries()[0].message;
        AudioSource* s = Source(c.path);
        s->Play();
        EXPECT_FALSE(s->isPlaying()) << "silence";
        Advance(0.05);
    }
}

}  // namespace
