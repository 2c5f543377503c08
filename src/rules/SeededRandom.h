#pragma once
// The seeded pseudo-random generator of every game draw: Knuth's subtractive generator with a
// 56-entry table. Its exact output is part of the game's contract (the same seed deals the same
// game on every device), so all table arithmetic wraps like 32-bit two's complement.

#include <array>
#include <cstdint>

namespace torqly {

class SeededRandom {
public:
    explicit SeededRandom(std::int32_t seed);

    // Raw sample in [0, 2147483647).
    std::int32_t InternalSample();
    // InternalSample() times the precomputed reciprocal of 2147483647: a double in [0, 1).
    double Sample();
    // An integer in [0, max); max must not be negative. One sample.
    std::int32_t Next(std::int32_t max);
    // An integer in [min, max); min must not exceed max. One sample.
    std::int32_t Next(std::int32_t min, std::int32_t max);

    static constexpr std::int32_t MBIG = 2147483647;
    static constexpr std::int32_t MSEED = 161803398;

private:
    std::array<std::int32_t, 56> _seedArray{};
    int _inext = 0;
    int _inextp = 21;
};

}  // namespace torqly
