/*
 * Fills a table of 55 numbers from the seed, then makes each new number by subtracting one slot
 * from another and storing the result over the first. Every draw goes through InternalSample and
 * moves the same table and indexes, so adding or reordering a draw shifts what later draws get.
 */
#include "rules/SeededRandom.h"

#include <cstdlib>
#include <stdexcept>

namespace torqly {

namespace {

// Wrapping 32-bit arithmetic: signed overflow is undefined in C++, so go through unsigned.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr double RECIPROCAL_MBIG = 1.0 / SeededRandom::MBIG;

}  // namespace

SeededRandom::SeededRandom(std::int32_t seed) {
    // abs(INT32_MIN) does not fit in 32 bits, so that seed counts as MBIG. A seed and its negative
    // give the same sequence.
    std::int32_t subtraction = seed == INT32_MIN ? MBIG : std::abs(seed);
    std::int32_t mj = WrapSub(MSEED, subtraction);
    _seedArray[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i from 1 to 54 fills each of those slots once: 21, 42, 8,
        // 29 and so on.
        int ii = (21 * i) % 55;
        _seedArray[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) mk = WrapAdd(mk, MBIG);
        mj = _seedArray[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            _seedArray[i] = WrapSub(_seedArray[i], _seedArray[1 + (i + 30) % 55]);
            if (_seedArray[i] < 0) _seedArray[i] = WrapAdd(_seedArray[i], MBIG);
        }
    }
    _inext = 0;
    _inextp = 21;
}

std::int32_t SeededRandom::InternalSample() {
    if (++_inext >= 56) _inext = 1;
    if (++_inextp >= 56) _inextp = 1;
    std::int32_t r = WrapSub(_seedArray[_inext], _seedArray[_inextp]);
    // Stepping down from MBIG keeps Sample below 1 and so Next below max.
    if (r == MBIG) --r;
    if (r < 0) r = WrapAdd(r, MBIG);
    _seedArray[_inext] = r;
    return r;
}

double SeededRandom::Sample() {
    return InternalSample() * RECIPROCAL_MBIG;
}

std::int32_t SeededRandom::Next(std::int32_t max) {
    if (max < 0) throw std::out_of_range("SeededRandom.Next: max must not be negative");
    return static_cast<std::int32_t>(Sample() * max);
}

std::int32_t SeededRandom::Next(std::int32_t min, std::int32_t max) {
    if (min > max) throw std::out_of_range("SeededRandom.Next: min must not exceed max");
    // 64-bit because max - min can overflow: from -2000000000 to 2000000000 the range is
    // 4000000000.
    std::int64_t range = static_cast<std::int64_t>(max) - min;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(Sample() * static_cast<double>(range)) + min);
}

}  // namespace torqly
