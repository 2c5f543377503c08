/*
 * Holds two numbers for the whole process in one function-local static, so they are ready at the
 * first call whatever the order of static initialisation. Changing the count leaves the stored
 * offset alone until a new sequence draws one.
 */
#include "rules/TQGlassColor.h"

#include <stdexcept>
#include <string>

namespace torqly {

namespace {

struct State {
    std::int32_t offset = 0;
    std::int32_t count = TQGlassColor::DEFAULT_COLOR_COUNT;
};

State& GetState() {
    static State state;
    return state;
}

}  // namespace

std::int32_t TQGlassColor::ColorOffset() {
    return GetState().offset;
}
void TQGlassColor::SetColorOffset(std::int32_t offset) {
    GetState().offset = offset;
}
std::int32_t TQGlassColor::ColorCount() {
    return GetState().count;
}

void TQGlassColor::SetColorCount(std::int32_t count) {
    // TQSequenceBase draws the offset between 0 and this count, so a count of 0 would leave it an
    // empty range.
    if (count < 1)
        throw std::invalid_argument("TQGlassColor: pane colour count must be at least 1, got " +
                                    std::to_string(count));
    GetState().count = count;
}

void TQGlassColor::Reset() {
    GetState() = State{};
}

}  // namespace torqly
