/*
 * Holds what drawable UI components share: a rectangle hit test, the saved colour and ray-cast
 * flag, and conversion between colours and hex text.
 */
#include "engine/ui/Graphic.h"

#include <cstdio>

#include "engine/Node.h"
#include "engine/PropertyArchive.h"

namespace engine {

bool Graphic::Raycast(Vector2 worldPoint) const {
    // In local space a plain rectangle check is enough; points exactly on an edge count as hits.
    Vector2 local = node()->InverseTransformPoint(worldPoint);
    Rect r = node()->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void Graphic::Properties(PropertyArchive& a) {
    Component::Properties(a);
    a.Property("color", color);
    a.Property("raycastTarget", raycastTarget);
}

bool ParseColor(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char ch = text[i];
        int digit = (ch >= '0' && ch <= '9')   ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
        // Any non-hex character ends the parse before out is written, so a failed call leaves the
        // caller's colour alone.
        if (digit < 0) return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // Six digits mean opaque: #FF8000 becomes 0xFF8000FF.
    if (text.size() == 7) value = (value << 8) | 0xff;
    out = Color::FromRGBA32(value);
    return true;
}

std::string FormatColor(Color c) {
    // Room for '#', eight digits and the terminating zero.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", Color::ToByte(c.r), Color::ToByte(c.g),
                  Color::ToByte(c.b), Color::ToByte(c.a));
    return buf;
}

}  // namespace engine
