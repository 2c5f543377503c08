/*
 * Holds one process-wide screen size; it starts positive and SetSize drops non-positive values, so
 * readers never see zero.
 */
#include "engine/render/Screen.h"

namespace engine {
namespace {
PixelSize& Current() {
    static PixelSize size{720, 1280};
    return size;
}
}  // namespace

PixelSize Screen::size() {
    return Current();
}

void Screen::SetSize(PixelSize size) {
    if (size.width > 0 && size.height > 0) Current() = size;
}

void Screen::Reset() {
    Current() = {720, 1280};
}

}  // namespace engine
