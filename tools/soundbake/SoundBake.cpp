// Synthesises every sound clip of the game as 16-bit mono WAV: short effects, a rising set of
// tool-box notes, and a calm music loop whose tails wrap around so it loops without a click.
//
// Usage: torqly-soundbake OUT_DIR

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds each clip as a buffer of doubles, then scales it and stores it as a WAV file. A clip
// function gets a silent buffer from Make, and most then mix voices into it with the Add
// functions, which sum into what is there, so layers may overlap and exceed 1.0. Normalise must
// run before WriteWav, which would otherwise flatten such peaks by clamping. Times are in seconds
// and become sample indices through this rate, which also goes into the WAV header.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

// Equal temperament around note 69 at 440 Hz: twelve steps double the frequency, so 81 gives 880
// Hz and 57 gives 220 Hz.
double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Attack-decay envelope: linear attack, exponential decay to silence at the end.
double Envelope(double t, double length, double attack, double decayRate) {
    // Returning early also keeps the fade-out factor below from going negative past the end.
    if (t < 0 || t >= length) return 0;
    // A zero attack means full level at once and avoids dividing by zero.
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    // For a 0.06 s sound at t = 0.055, the factor is 0.005 / 0.01 = 0.5.
    double fadeOut = std::min(1.0, (length - t) / 0.01);  // last 10 ms always reach zero
    return a * std::exp(-decayRate * t) * fadeOut;
}

// A soft bell-like tone: fundamental plus a few decaying partials.
void AddTone(Samples& out, double start, double hz, double length, double gain, double decay = 6.0,
             double attack = 0.004, bool wrap = false) {
    // Pairs of frequency ratio and level. The last ratio is slightly off a whole multiple, which
    // keeps the tone from being perfectly harmonic.
    const double partials[][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}, {4.01, 0.06}};
    int n = static_cast<int>(length * kRate);
    int s0 = static_cast<int>(start * kRate);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = Envelope(t, length, attack, decay);
        double v = 0;
        // Higher partials fade faster on top of the shared envelope: with decay 6 the second loses
        // an extra exp(-3t) and the third exp(-6t), so the tone mellows as it dies away.
        for (auto& p : partials)
            v += p[1] * std::exp(-decay * (p[0] - 1) * 0.5 * t) * std::sin(2 * kPi * hz * p[0] * t);
        std::size_t idx = static_cast<std::size_t>(s0 + i);
        // Wrapping needs a non-empty buffer, since the modulo divides by its size. Without
        // wrapping, the check below drops samples that fall past the end.
        if (wrap) idx %= out.size();
        if (idx < out.size()) out[idx] += gain * env * v;
    }
}

// A pad voice: slow attack and release, two detuned sines.
void AddPad(Samples& out, double start, double hz, double length, double gain) {
    // The extra 1.5 s holds the release, which has dropped to exp(-4.5), about 1% of the level,
    // when the loop stops.
    int n = static_cast<int>((length + 1.5) * kRate);
    int s0 = static_cast<int>(start * kRate);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double a = std::min(1.0, t / 0.8);
        double r = t > length ? std::exp(-(t - length) * 3.0) : 1.0;
        // The second sine is 0.3% sharp, so the two drift in and out of phase: at 220 Hz they beat
        // about 0.66 times a second.
        double v = std::sin(2 * kPi * hz * t) + 0.6 * std::sin(2 * kPi * hz * 1.003 * t + 0.5) +
                   0.15 * std::sin(2 * kPi * hz * 2 * t);
        std::size_t idx = static_cast<std::size_t>(s0 + i) % out.size();
        out[idx] += gain * a * r * v;
    }
}

// The caller's seed restarts the generator on each call, so a burst repeats from run to run, and
// layered bursts need different seeds to differ.
void AddNoise(Samples& out, double start, double length, double gain, double decay, double lowpass,
              std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    int n = static_cast<int>(length * kRate);
    int s0 = static_cast<int>(start * kRate);
    double y = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        y += lowpass * (u(rng) - y);  // one-pole low-pass: 0..1, smaller is darker
        std::size_t idx = static_cast<std::size_t>(s0 + i);
        if (idx < out.size()) out[idx] += gain * Envelope(t, length, 0.002, decay) * y;
    }
}

// The pitch glides by equal ratios rather than equal steps: from 420 to 980 Hz the midpoint is
// about 642 Hz, not 700. Both frequencies must be above zero.
void AddSweep(Samples& out, double start, double f0, double f1, double length, double gain, double decay) {
    int n = static_cast<int>(length * kRate);
    int s0 = static_cast<int>(start * kRate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f0 * std::pow(f1 / f0, t / length);
        // Phase is accumulated sample by sample because the frequency keeps changing; computing
        // sin(2 * pi * f * t) directly would bend the glide away from f.
        phase += 2 * kPi * f / kRate;
        std::size_t idx = static_cast<std::size_t>(s0 + i);
        if (idx < out.size()) out[idx] += gain * Envelope(t, length, 0.005, decay) * std::sin(phase);
    }
}

// Scales to a safe peak so nothing clips.
void Normalise(Samples& s, double peak) {
    // Quiet clips are raised as well as loud ones lowered: a peak of 2.5 with a target of 0.8
    // multiplies each sample by 0.32.
    double m = 0;
    for (double v : s)
        m = std::max(m, std::fabs(v));
    // A silent or empty buffer stays as it is, avoiding a division by zero.
    if (m <= 0) return;
    for (double& v : s)
        v *= peak / m;
}

bool WriteWav(const std::filesystem::path& path, const Samples& samples) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    // Writing byte by byte, lowest first, gives the little-endian order WAV requires whatever the
    // host's byte order.
    auto u32 = [&](std::uint32_t v) {
        f.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24));
    };
    auto u16 = [&](std::uint16_t v) { f.put(char(v)).put(char(v >> 8)); };
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header minus 8 is 36, plus the
    // sample data.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (double v : samples) {
        // Clamping first keeps the rounded value within 16 bits. The range is symmetric, from
        // -32767 to 32767.
        auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
        u16(static_cast<std::uint16_t>(s));
    }
    return static_cast<bool>(f);
}

Samples Make(double seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0);
}

Samples Click() {
    auto s = Make(0.06);
    AddTone(s, 0, 1400, 0.06, 1.0, 60);
    return s;
}

Samples Popup() {
    auto s = Make(0.18);
    AddSweep(s, 0, 420, 980, 0.18, 1.0, 12);
    return s;
}

Samples Screw() {
    auto s = Make(0.16);
    // Bursts of 30 ms start at 0, 35 and 70 ms, leaving 5 ms gaps that make them heard as separate
    // clicks.
    for (int i = 0; i < 3; ++i)
        AddNoise(s, i * 0.035, 0.03, 0.6, 120, 0.6, 11u + static_cast<unsigned>(i));
    AddTone(s, 0.0, 2200, 0.16, 0.35, 30);
    return s;
}

// step indexes kNotes unchecked, so it must be 0 to 6; main's loop count has to match the table
// length.
Samples ToolboxIn(int step) {
    // A rising pentatonic run so longer combos sound brighter.
    static const int kNotes[] = {72, 74, 76, 79, 81, 84, 86};
    auto s = Make(0.45);
    AddTone(s, 0, NoteHz(kNotes[step]), 0.45, 1.0, 7);
    AddTone(s, 0, NoteHz(kNotes[step] + 12), 0.25, 0.2, 14);
    return s;
}

Samples ToolboxCrush() {
    auto s = Make(0.4);
    AddSweep(s, 0, 600, 120, 0.35, 0.7, 6);
    AddNoise(s, 0.0, 0.4, 0.5, 9, 0.15, 5);
    AddTone(s, 0.02, 110, 0.3, 0.6, 12);
    return s;
}

Samples GlassCrush() {
    auto s = Make(0.5);
    AddNoise(s, 0, 0.5, 0.8, 8, 0.9, 7);
    std::mt19937 rng(3);
    // The latest start, 0.25 s, plus the 0.2 s tone ends at 0.45 s, so each ping fits the
    // half-second buffer.
    std::uniform_real_distribution<double> when(0, 0.25), pitch(2500, 5200);
    for (int i = 0; i < 7; ++i)
        AddTone(s, when(rng), pitch(rng), 0.2, 0.25, 25);
    return s;
}

Samples Item() {
    auto s = Make(0.5);
    AddTone(s, 0, NoteHz(76), 0.3, 0.8, 8);
    AddTone(s, 0.11, NoteHz(83), 0.39, 0.9, 6);
    return s;
}

Samples Num() {
    auto s = Make(0.05);
    AddTone(s, 0, 1800, 0.05, 1.0, 80);
    return s;
}

Samples Unmove() {
    auto s = Make(0.18);
    int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The sign of a 150 Hz sine gives a square wave with a period of 294 samples.
        double sq = std::sin(2 * kPi * 150 * t) > 0 ? 1.0 : -1.0;
        s[static_cast<std::size_t>(i)] = 0.5 * sq * Envelope(t, 0.18, 0.003, 18);
    }
    // Soften the square with a one-pole low-pass.
    double y = 0;
    // y carries the filter state between samples, and each result overwrites its input. A jump
    // from 0 to 1 comes out as 0.2, 0.36, 0.488 and so on, rounding the edges.
    for (double& v : s)
        v = y += 0.2 * (v - y);
    return s;
}

// Notes start gap seconds apart and ring for tail seconds, overlapping when tail is longer. Five
// notes with gap 0.1 and tail 0.8 make 1.3 s; the last runs from 0.4 to 1.2 s.
Samples Arpeggio(const std::vector<int>& notes, double gap, double tail) {
    auto s = Make(gap * static_cast<double>(notes.size()) + tail);
    for (std::size_t i = 0; i < notes.size(); ++i)
        AddTone(s, gap * static_cast<double>(i), NoteHz(notes[i]), tail, 0.8, 4);
    return s;
}

// Calm 24 s loop at 80 beats per minute: four chords of two bars each, pads and a soft arpeggio.
// Every voice writes modulo the loop length, so the tails that pass the end sound at the start.
Samples Bgm() {
    const double beat = 60.0 / 80.0;
    const double bar = 4 * beat;
    auto s = Make(8 * bar);
    const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (std::size_t c = 0; c < chords.size(); ++c) {
        double start = static_cast<double>(c) * 2 * bar;
        // Pads play an octave below the chord and begin releasing 0.2 s before the next one. The
        // last starts at 18 s and lasts 7.3 s with its release, so 1.3 s lands at the loop's
        // start.
        for (int note : chords[c])
            AddPad(s, start, NoteHz(note - 12), 2 * bar - 0.2, 0.12);
        // Sixteen half-beat steps of 0.375 s fill the 6 s of one chord.
        for (int i = 0; i < 16; ++i) {
            // Cycles through the three chord notes, four steps one octave up and then four steps
            // two octaves up. In the first chord, step 5 picks 67 + 24 = 91.
            int note = chords[c][static_cast<std::size_t>(i) % 3] + (i % 8 < 4 ? 12 : 24);
            // Every fourth step returns to the middle chord note, one octave up, overriding the
            // cycle.
            if (i % 4 == 3) note = chords[c][1] + 12;
            AddTone(s, start + i * beat / 2, NoteHz(note), 1.2, 0.10, 3.5, 0.01, true);
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::puts(
            "usage: torqly-soundbake OUT_DIR\n  writes the game's sound clips as 16-bit mono WAV files into "
            "OUT_DIR");
        return argc == 2 ? 0 : 2;
    }
    std::filesystem::path out(argv[1]);
    std::filesystem::create_directories(out);
    // Each name becomes a file name, and its function runs only in the writing loop below, so one
    // clip's samples are held at a time.
    std::vector<std::pair<std::string, std::function<Samples()>>> clips = {
        {"click", Click},
        {"popup", Popup},
        {"screw", Screw},
        {"toolbox_crush", ToolboxCrush},
        {"glass_crush", GlassCrush},
        {"item", Item},
        {"num", Num},
        {"unmove", Unmove},
        {"gameover",
         [] {
             return Arpeggio({67, 63, 60, 55}, 0.16, 0.7);
         }},
        {"win",
         [] {
             return Arpeggio({60, 64, 67, 72, 76}, 0.1, 0.8);
         }},
        {"birth",
         [] {
             return Arpeggio({72, 76, 79, 84, 88, 91}, 0.06, 0.6);
         }},
        {"bgm", Bgm},
    };
    // i is captured by value because the lambdas run after this loop has ended; a reference would
    // dangle.
    for (int i = 0; i < 7; ++i)
        clips.emplace_back("toolbox_in" + std::to_string(i), [i] { return ToolboxIn(i); });
    for (auto& [name, make] : clips) {
        Samples s = make();
        // The music gets a lower peak than the effects. The choice depends on the name, so
        // renaming the bgm entry would also raise its level.
        Normalise(s, name == "bgm" ? 0.5 : 0.8);
        // The first failure ends the run, leaving the clips already written in place.
        if (!WriteWav(out / (name + ".wav"), s)) {
            std::fprintf(stderr, "torqly-soundbake: cannot write %s\n", (out / (name + ".wav")).c_str());
            return 1;
        }
    }
    return 0;
}
