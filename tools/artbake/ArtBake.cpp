// Bakes the sprite atlas "TQGameDialog": a screw head and a tool box for each of the twelve colour
// sprite numbers (each colour also carries its own symbol, so colour-blind players can tell them
// apart), and the UI sprites of the game screens. Writes TQGameDialog.png and its frame table.
//
// Usage: torqly-artbake OUT_DIR

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GlassArt.h"
#include "Png.h"
#include "Raster.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct SpriteColour {
    std::uint32_t rgb;
    const char* name;
};

// Sprite numbers 1..12; index 0 unused.
const SpriteColour kColours[13] = {
    {0, ""},
    {0xE53935, "red"},
    {0xFB8C00, "orange"},
    {0xFDD835, "yellow"},
    {0x43A047, "green"},
    {0x00ACC1, "cyan"},
    {0x1E63D6, "blue"},
    {0x8E24AA, "purple"},
    {0xF06292, "pink"},
    {0x8D6E63, "brown"},
    {0xECEFF1, "white"},
    {0x37474F, "black"},
    {0xB5D334, "lime"},
};

// Channels run from 0 to 1 and the weights add up to 1, so the result is on the same 0 to 1 scale
// as the threshold in SymbolInk.
double Luma(RGBA c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// Spaces n corners evenly on a circle of radius r. Because y runs down, a rotation of -kPi / 2
// puts the first corner straight above the centre, so the triangle points up and the four-corner
// shape stands on its tip.
std::vector<V2> RegularPolygon(V2 c, double r, int n, double rotation) {
    std::vector<V2> v;
    for (int i = 0; i < n; ++i) {
        double a = rotation + 2 * kPi * i / n;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}

// The symbol of a sprite number, centred at c with outer radius r (pixels, y down).
Sdf Symbol(int n, V2 c, double r) {
    // All sizes are fractions of r, so the same shapes serve a screw at r = 24, a tool box tab at
    // r = 11 and, for number 5, the icn-star icon at r = 32. A number outside 1 to 12 leaves the
    // switch and gets the plain circle below it.
    switch (n) {
        case 1:
            return Circle(c, r * 0.62);
        case 2:
            // A triangle reaches its full radius above its centre but only half of it below.
            // Moving the centre down by 0.12 r evens this out: the span goes from 0.78 r above and
            // 0.39 r below to 0.66 r above and 0.51 r below c.
            return Offset(Polygon(RegularPolygon({c.x, c.y + r * 0.12}, r * 0.78, 3, -kPi / 2)), 0);
        case 3:
            return RoundRect(c, {r * 0.58, r * 0.58}, r * 0.08);
        case 4:
            return Polygon(RegularPolygon(c, r * 0.85, 4, -kPi / 2));
        case 5: {
            std::vector<V2> v;
            // Ten corners, 36 degrees apart, alternate between 0.92 r (even i) and 0.4 r (odd i),
            // which makes a five-pointed star with its first tip at the top.
            for (int i = 0; i < 10; ++i) {
                double a = -kPi / 2 + kPi * i / 5, rr = i % 2 ? r * 0.4 : r * 0.92;
                v.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
            }
            return Polygon(v);
        }
        case 6:
            return Union(RoundRect(c, {r * 0.22, r * 0.8}, r * 0.06),
                         RoundRect(c, {r * 0.8, r * 0.22}, r * 0.06));
        case 7:
            return Polygon(RegularPolygon(c, r * 0.78, 6, 0));
        case 8: {
            std::vector<V2> v;
            // Samples a heart curve at 64 points. x stays within 16 and y reaches down to -17 at t
            // = kPi, so dividing by 18 keeps the shape inside r. The curve's y grows upwards and
            // is therefore subtracted; the lower tip lands 17/18 r - 0.05 r, about 0.89 r, below
            // c.
            for (int i = 0; i < 64; ++i) {
                double t = 2 * kPi * i / 64;
                double x = 16 * std::pow(std::sin(t), 3);
                double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                v.push_back({c.x + x * r / 18, c.y - y * r / 18 - r * 0.05});
            }
            return Polygon(v);
        }
        case 9:
            return Union(Capsule({c.x - r * 0.6, c.y - r * 0.6}, {c.x + r * 0.6, c.y + r * 0.6}, r * 0.2),
                         Capsule({c.x - r * 0.6, c.y + r * 0.6}, {c.x + r * 0.6, c.y - r * 0.6}, r * 0.2));
        case 10:
            // A crescent: the second circle, moved right and up, bites into the first one.
            return Subtract(Circle(c, r * 0.75), Circle({c.x + r * 0.38, c.y - r * 0.2}, r * 0.62));
        case 11:
            // A ring from 0.38 r to 0.72 r; its open middle sets it apart from the filled disc of
            // number 1.
            return Outline(Circle(c, r * 0.55), r * 0.17);
        case 12:
            return Polygon({{c.x + r * 0.15, c.y - r * 0.95},
                            {c.x - r * 0.55, c.y + r * 0.12},
                            {c.x - r * 0.02, c.y + r * 0.12},
                            {c.x - r * 0.2, c.y + r * 0.95},
                            {c.x + r * 0.55, c.y - r * 0.15},
                            {c.x + r * 0.04, c.y - r * 0.15}});
    }
    return Circle(c, r * 0.5);
}

// One atlas entry: AllSprites draws it, Pack reads its canvas size, and main copies its pixels and
// uses the name as the key in the frame table. Names must be unique, or a later sprite's frame
// replaces the earlier one.
struct Sprite {
    std::string name;
    Canvas canvas;
    std::vector<int> border;  // left, bottom, right, top in pixels, for sliced images; empty if none
};

// Picks dark ink for light colours and white for the rest. Yellow has a luma of about 0.82 and
// gets dark ink; orange, at about 0.617, falls just under the threshold and gets white.
RGBA SymbolInk(RGBA base) {
    return Luma(base) > 0.62 ? Hex(0x263238) : Hex(0xFFFFFF);
}

// Paints from back to front, so the order of the fills matters. n must be 1 to 12, as it indexes
// kColours. The head sits 2 pixels above the middle to leave room for the shadow, whose disc ends
// at y = 46 + 4 + 42 = 92 and fades out 2.5 pixels further on, inside the 96-pixel canvas.
Sprite ScrewHead(int n) {
    const int size = 96;
    Canvas cv(size, size);
    RGBA base = Hex(kColours[n].rgb);
    V2 c{size / 2.0, size / 2.0 - 2};
    cv.Shadow(Circle({c.x, c.y + 4}, 42), Hex(0x000000, 0.35), 5);
    cv.Fill(Circle(c, 43), Shade(base, 0.62));
    cv.Fill(Circle(c, 38), [&](V2 p) {
        // The gradient runs down with a lean to the right. The top of the face (p.y - c.y = -38)
        // gives t = 0, the centre 0.5 and the bottom 1. The sideways term can push t past both
        // ends, and Mix would extrapolate, hence the clamp.
        double t = std::clamp(((p.y - c.y) + (p.x - c.x) * 0.4) / 76 + 0.5, 0.0, 1.0);
        return Mix(Shade(base, 1.25), Shade(base, 0.86), t);
    });
    cv.Fill(Outline(Circle(c, 38), 1.2), Shade(base, 1.4));
    RGBA ink = SymbolInk(base);
    // Must come before the symbol itself, which covers all but this grown and lowered edge.
    cv.Fill(Offset(Symbol(n, {c.x, c.y + 1}, 24), 2.5), Mix(Shade(base, 0.5), base, 0.2));  // engraved rim
    cv.Fill(Symbol(n, c, 24), ink);
    return {"icn-game-Screw" + std::to_string(n), std::move(cv), {}};
}

Sprite ToolBox(int n) {
    const int w = 240, h = 124;
    Canvas cv(w, h);
    RGBA base = Hex(kColours[n].rgb);
    Sdf body = RoundRect({w / 2.0, 72}, {114, 46}, 22);
    cv.Shadow(RoundRect({w / 2.0, 78}, {112, 44}, 22), Hex(0x000000, 0.3), 6);
    // Handle tab carrying the colour's symbol.
    cv.Fill(RoundRect({w / 2.0, 22}, {30, 18}, 10), Shade(base, 0.7));
    cv.Fill(RoundRect({w / 2.0, 22}, {26, 14}, 8), Shade(base, 1.15));
    cv.Fill(Symbol(n, {w / 2.0, 22}, 11), SymbolInk(base));
    cv.Fill(body, Shade(base, 0.7));
    cv.Fill(RoundRect({w / 2.0, 69}, {109, 41}, 19), [&](V2 p) {
        double t = std::clamp((p.y - 28) / 82, 0.0, 1.0);
        return Mix(Shade(base, 1.2), Shade(base, 0.9), t);
    });
    for (int i = 0; i < 3; ++i) {
        V2 hc{w / 2.0 + (i - 1) * 70.0, 72};
        cv.Fill(Circle(hc, 25), Shade(base, 0.55));
        cv.Fill(Circle({hc.x, hc.y + 2}, 21), Hex(0x1B1F24));
        cv.Fill(Outline(Circle({hc.x, hc.y + 2}, 21), 0.8), Hex(0x000000, 0.6));
        // The colour's symbol on the face, in every empty hole: large enough to read at a glance,
        // and it names the screw the hole waits for. Screws cover it as they arrive.
        cv.Fill(Symbol(n, {hc.x, hc.y + 2}, 14), Shade(base, 1.35));
    }
    return {"icn-game-box" + std::to_string(n), std::move(cv), {}};
}

// Draws a square, round-cornered background meant to be stretched in its middle. The border should
// cover the inset plus the corner radius, so that no curved part lies in the stretched area: the
// buttons have 4 + 30 = 34 within a border of 36. Twice the border must also stay below the size,
// here 72 of 96, to leave a middle at all.
Sprite Sliced(const std::string& name, int size, double radius, RGBA top, RGBA bottom, RGBA rim, int border,
              double shadow = 0) {
    Canvas cv(size, size);
    // A shadow needs free pixels round the shape; without one, a single pixel is enough for the
    // smooth edge.
    double inset = shadow > 0 ? 4 : 1;
    if (shadow > 0)
        cv.Shadow(RoundRect({size / 2.0, size / 2.0 + 3}, {size / 2.0 - 5, size / 2.0 - 5}, radius),
                  Hex(0, 0.35), shadow);
    cv.Fill(RoundRect({size / 2.0, size / 2.0}, {size / 2.0 - inset, size / 2.0 - inset}, radius), rim);
    // The face is smaller than the rim and moved up by 1, so the rim shows 3 pixels wide at the
    // top and sides and 5 at the bottom, which reads as thickness.
    cv.Fill(
        RoundRect({size / 2.0, size / 2.0 - 1}, {size / 2.0 - inset - 3, size / 2.0 - inset - 4}, radius - 3),
        [&](V2 p) { return Mix(top, bottom, std::clamp(p.y / size, 0.0, 1.0)); });
    return {name, std::move(cv), {border, border, border, border}};
}

// Runs draw before returning, so the lambdas in AllSprites can capture its locals by reference.
// The size is passed on as a double, which keeps sums such as z / 2 out of integer arithmetic.
Sprite Icon(const std::string& name, int size, const std::function<void(Canvas&, double)>& draw) {
    Canvas cv(size, size);
    draw(cv, size);
    return {name, std::move(cv), {}};
}

std::vector<Sprite> AllSprites() {
    std::vector<Sprite> s;
    for (int n = 1; n <= 12; ++n)
        s.push_back(ScrewHead(n));
    for (int n = 1; n <= 12; ++n)
        s.push_back(ToolBox(n));

    const RGBA white = Hex(0xFFFFFF), ink = Hex(0x37474F);
    s.push_back(Sliced("btn-green", 96, 30, Hex(0x7CD65A), Hex(0x3FA33A), Hex(0x2E7D32), 36, 4));
    s.push_back(Sliced("btn-blue", 96, 30, Hex(0x5AB4F5), Hex(0x1E7FD6), Hex(0x1565C0), 36, 4));
    s.push_back(Sliced("btn-orange", 96, 30, Hex(0xFFC15A), Hex(0xF57C00), Hex(0xE65100), 36, 4));
    s.push_back(Sliced("btn-red", 96, 30, Hex(0xFF7A6E), Hex(0xE53935), Hex(0xB71C1C), 36, 4));
    s.push_back(Sliced("btn-grey", 96, 30, Hex(0xCFD8DC), Hex(0x90A4AE), Hex(0x607D8B), 36, 4));
    s.push_back(Sliced("panel", 128, 40, Hex(0xFFFDF7), Hex(0xF3EDE0), Hex(0xD7CCB8), 48, 6));
    s.push_back(Sliced("panel-dark", 96, 28, Hex(0x3A4A5C), Hex(0x2A3644), Hex(0x1D2631), 34));
    s.push_back(Sliced("toast-bg", 64, 22, Hex(0x263238, 0.92), Hex(0x263238, 0.92), Hex(0x111111, 0.9), 26));
    s.push_back(Sliced("bar-bg", 48, 14, Hex(0x2A3644), Hex(0x3A4A5C), Hex(0x1D2631), 18));
    s.push_back(Sliced("bar-fill", 48, 14, Hex(0xFFE082), Hex(0xFFB300), Hex(0xFF8F00), 18));
    {
        Canvas cv(64, 64);
        cv.Fill(Outline(RoundRect({32, 32}, {29, 29}, 14), 2.6), Hex(0xFFFFFF, 0.9));
        cv.Fill(Outline(RoundRect({32, 32}, {25.5, 25.5}, 11), 0.8), Hex(0xFFFFFF, 0.35));
        s.push_back({"glass-border", std::move(cv), {24, 24, 24, 24}});
    }
    {
        Canvas cv(8, 8);
        cv.Fill([](V2) { return -1.0; }, white);
        s.push_back({"white", std::move(cv), {2, 2, 2, 2}});
    }
    s.push_back(Icon("circle", 64, [&](Canvas& c, double z) {
        c.Fill(Circle({z / 2, z / 2}, z / 2 - 1), white);
    }));
    s.push_back(Icon("glass-hole", 48, [&](Canvas& c, double z) {
        c.Fill(Circle({z / 2, z / 2}, 19), Hex(0xFFFFFF, 0.55));
        c.Fill(Circle({z / 2, z / 2 + 1}, 15), Hex(0x10161C, 0.85));
    }));
    s.push_back(Icon("cache-hole", 96, [&](Canvas& c, double z) {
        c.Fill(Circle({z / 2, z / 2}, 44), Hex(0x2A3644));
        c.Fill(Circle({z / 2, z / 2 + 2}, 36), Hex(0x141B22));
        c.Fill(Outline(Circle({z / 2, z / 2}, 44), 1.2), Hex(0x4F6478));
    }));
    s.push_back(Icon("icn-pause", 96, [&](Canvas& c, double z) {
        c.Fill(RoundRect({z / 2 - 14, z / 2}, {8, 26}, 4), white);
        c.Fill(RoundRect({z / 2 + 14, z / 2}, {8, 26}, 4), white);
    }));
    s.push_back(Icon("icn-close", 72, [&](Canvas& c, double z) {
        c.Fill(Capsule({20, 20}, {z - 20, z - 20}, 6), white);
        c.Fill(Capsule({20, z - 20}, {z - 20, 20}, 6), white);
    }));
    s.push_back(Icon("icn-hammer", 96, [&](Canvas& c, double) {
        c.Fill(Capsule({30, 74}, {60, 40}, 7), Hex(0xA1887F));
        c.Fill(Polygon({{44, 22}, {66, 8}, {90, 38}, {68, 52}}), Hex(0x90A4AE));
        c.Fill(Polygon({{48, 24}, {66, 13}, {72, 21}, {54, 33}}), Hex(0xCFD8DC));
    }));
    s.push_back(Icon("icn-extra-hole", 96, [&](Canvas& c, double z) {
        c.Fill(Circle({z / 2 - 6, z / 2 + 6}, 30), Hex(0x2A3644));
        c.Fill(Circle({z / 2 - 6, z / 2 + 8}, 24), Hex(0x141B22));
        c.Fill(Circle({z - 22, 22}, 18), Hex(0x43A047));
        c.Fill(Union(RoundRect({z - 22, 22}, {3.5, 11}, 1.5), RoundRect({z - 22, 22}, {11, 3.5}, 1.5)),
               white);
    }));
    s.push_back(Icon("icn-box-switch", 96, [&](Canvas& c, double) {
        c.Fill(RoundRect({48, 56}, {34, 22}, 8), Hex(0xFB8C00));
        c.Fill(Outline(Circle({48, 40}, 26), 5), white);
        c.Fill(Polygon({{64, 6}, {80, 18}, {62, 26}}), white);
        c.Fill(Polygon({{32, 74}, {16, 62}, {34, 54}}), white);
    }));
    s.push_back(Icon("icn-ad", 72, [&](Canvas& c, double) {
        c.Fill(RoundRect({36, 36}, {32, 22}, 8), Hex(0xE53935));
        c.Fill(Polygon({{28, 24}, {50, 36}, {28, 48}}), white);
    }));
    s.push_back(Icon("icn-lock", 96, [&](Canvas& c, double) {
        c.Fill(Outline(RoundRect({48, 36}, {18, 22}, 16), 6), Hex(0xB0BEC5));
        c.Fill(RoundRect({48, 62}, {28, 22}, 6), Hex(0xFFB300));
        c.Fill(Circle({48, 58}, 6), Hex(0x6D4C41));
        c.Fill(RoundRect({48, 68}, {2.5, 8}, 2), Hex(0x6D4C41));
    }));
    s.push_back(Icon("icn-hand", 112, [&](Canvas& c, double) {
        // A pointing hand, finger up-left, white with a dark rim so it reads on every background.
        Sdf finger = Capsule({38, 22}, {46, 62}, 10);
        Sdf palm = RoundRect({62, 78}, {28, 24}, 14);
        Sdf thumb = Capsule({36, 78}, {46, 66}, 9);
        Sdf hand = Union(Union(finger, palm), thumb);
        c.Fill(Offset(hand, 4), ink);
        c.Fill(hand, white);
        c.Fill(Capsule({62, 58}, {62, 66}, 0.8), Hex(0x90A4AE));
        c.Fill(Capsule({76, 60}, {76, 68}, 0.8), Hex(0x90A4AE));
    }));
    s.push_back(Icon("icn-settings", 96, [&](Canvas& c, double z) {
        Sdf gear = Circle({z / 2, z / 2}, 28);
        for (int i = 0; i < 8; ++i) {
            double a = i * kPi / 4;
            gear = Union(gear, RoundRect({z / 2 + 32 * std::cos(a), z / 2 + 32 * std::sin(a)}, {8, 8}, 2));
        }
        c.Fill(Subtract(gear, Circle({z / 2, z / 2}, 12)), white);
    }));
    s.push_back(Icon("icn-sound", 96, [&](Canvas& c, double) {
        c.Fill(Polygon({{18, 38}, {34, 38}, {54, 20}, {54, 76}, {34, 58}, {18, 58}}), white);
        c.Fill(Subtract(Outline(Circle({54, 48}, 18), 3.5), Polygon({{54, 0}, {54, 96}, {0, 96}, {0, 0}})),
               white);
        c.Fill(Subtract(Outline(Circle({54, 48}, 30), 3.5), Polygon({{54, 0}, {54, 96}, {0, 96}, {0, 0}})),
               white);
    }));
    // Off faces of the setting icons: the same picture, dimmed, struck through.
    const RGBA dim = Hex(0xFFFFFF, 0.55), strike = Hex(0xFF7A6E);
    s.push_back(Icon("icn-sound-off", 96, [&](Canvas& c, double) {
        c.Fill(Polygon({{18, 38}, {34, 38}, {54, 20}, {54, 76}, {34, 58}, {18, 58}}), dim);
        c.Fill(Capsule({64, 36}, {84, 60}, 4), white);  // a cross where the waves were
        c.Fill(Capsule({64, 60}, {84, 36}, 4), white);
    }));
    s.push_back(Icon("icn-music-off", 96, [&](Canvas& c, double) {
        c.Fill(Circle({30, 70}, 12), dim);
        c.Fill(Circle({68, 62}, 12), dim);
        c.Fill(RoundRect({39, 44}, {3, 26}, 1), dim);
        c.Fill(RoundRect({77, 36}, {3, 26}, 1), dim);
        c.Fill(Polygon({{36, 18}, {80, 10}, {80, 22}, {36, 30}}), dim);
        c.Fill(Capsule({14, 14}, {82, 82}, 4.5), strike);
    }));
    s.push_back(Icon("icn-vibrate-off", 96, [&](Canvas& c, double) {
        c.Fill(Outline(RoundRect({48, 48}, {16, 30}, 5), 3.5), dim);
        c.Fill(Capsule({14, 14}, {82, 82}, 4.5), strike);
    }));
    s.push_back(Icon("icn-music", 96, [&](Canvas& c, double) {
        c.Fill(Circle({30, 70}, 12), white);
        c.Fill(Circle({68, 62}, 12), white);
        c.Fill(RoundRect({39, 44}, {3, 26}, 1), white);
        c.Fill(RoundRect({77, 36}, {3, 26}, 1), white);
        c.Fill(Polygon({{36, 18}, {80, 10}, {80, 22}, {36, 30}}), white);
    }));
    s.push_back(Icon("icn-vibrate", 96, [&](Canvas& c, double) {
        c.Fill(Outline(RoundRect({48, 48}, {16, 30}, 5), 3.5), white);
        for (int side : {-1, 1}) {
            c.Fill(Capsule({48 + side * 26.0, 32}, {48 + side * 26.0, 64}, 2.5), white);
            c.Fill(Capsule({48 + side * 35.0, 38}, {48 + side * 35.0, 58}, 2.5), white);
        }
    }));
    s.push_back(Icon("icn-star", 72, [&](Canvas& c, double z) {
        c.Fill(Offset(Symbol(5, {z / 2, z / 2 + 2}, 32), 2), Hex(0xE65100));
        c.Fill(Symbol(5, {z / 2, z / 2 + 2}, 32), Hex(0xFFC107));
    }));
    return s;
}

// Top left corner of a sprite in the atlas, in pixels with y running down.
struct Placed {
    int x, y;
};

// Shelf packing by height; a 2-pixel transparent gutter keeps filtering from bleeding.
// The page height is rounded up to a power of two when `pow2` is set.
std::vector<Placed> Pack(const std::vector<Sprite>& sprites, int width, int& height, bool pow2Height) {
    std::vector<std::size_t> order(sprites.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](auto a, auto b) { return sprites[a].canvas.height > sprites[b].canvas.height; });
    std::vector<Placed> placed(sprites.size());
    int x = 2, y = 2, shelf = 0;
    for (std::size_t i : order) {
        const Canvas& c = sprites[i].canvas;
        if (x + c.width + 2 > width) {
            x = 2;
            y += shelf + 2;
            shelf = 0;
        }
        placed[i] = {x, y};
        x += c.width + 2;
        shelf = std::max(shelf, c.height);
    }
    height = y + shelf + 2;
    if (!pow2Height) return placed;
    int pow2 = 1;
    while (pow2 < height)
        pow2 *= 2;
    height = pow2;
    return placed;
}

// Packs the sprites into one page and writes NAME.png and its frame table NAME.json into `out`.
// One premultiplied pixel as straight RGBA bytes, as PNG stores them.
void ToStraightRgba(const RGBA& p, std::uint8_t* out) {
    double a = std::clamp(p.a, 0.0, 1.0);
    auto un = [&](double v) { return a > 0 ? std::clamp(v / a, 0.0, 1.0) : 0.0; };
    out[0] = static_cast<std::uint8_t>(std::lround(un(p.r) * 255));
    out[1] = static_cast<std::uint8_t>(std::lround(un(p.g) * 255));
    out[2] = static_cast<std::uint8_t>(std::lround(un(p.b) * 255));
    out[3] = static_cast<std::uint8_t>(std::lround(a * 255));
}

bool WriteAtlas(const std::filesystem::path& out, const std::string& name, const std::vector<Sprite>& sprites,
                int width, bool pow2Height) {
    int height = 0;
    std::vector<Placed> placed = Pack(sprites, width, height, pow2Height);

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    nlohmann::json frames = nlohmann::json::object();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        for (int y = 0; y < s.canvas.height; ++y) {
            for (int x = 0; x < s.canvas.width; ++x) {
                std::size_t o = (static_cast<std::size_t>(placed[i].y + y) * width + placed[i].x + x) * 4;
                ToStraightRgba(s.canvas.px[static_cast<std::size_t>(y) * s.canvas.width + x], &rgba[o]);
            }
        }
        nlohmann::json f = {
            {"x", placed[i].x}, {"y", placed[i].y}, {"w", s.canvas.width}, {"h", s.canvas.height}};
        if (!s.border.empty()) f["border"] = s.border;
        frames[s.name] = f;
    }
    if (!WritePng(out / (name + ".png"), width, height, rgba)) {
        std::fprintf(stderr, "torqly-artbake: cannot write %s\n", (out / (name + ".png")).c_str());
        return false;
    }
    nlohmann::json table = {
        {"image", name + ".png"}, {"width", width}, {"height", height}, {"frames", frames}};
    std::ofstream(out / (name + ".json")) << table.dump(1) << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || std::string(argv[1]) == "--help") {
        std::puts(
            "usage: torqly-artbake OUT_DIR [SHAPES.json]\n  writes the sprite atlas TQGameDialog.png and "
            "TQGameDialog.json and the icon AppIcon.png into OUT_DIR;\n  with the pane shapes also the pane "
            "art atlas GlassArt.png "
            "and "
            "GlassArt.json");
        return argc == 2 ? 0 : 2;
    }
    std::filesystem::path out(argv[1]);
    std::filesystem::create_directories(out);
    if (!WriteAtlas(out, "TQGameDialog", AllSprites(), 1024, true)) return 1;
    // The game's icon as a file of its own (the window shows the same sprite): for the desktop's
    // notifications, which take image files.
    {
        const Canvas icon = ScrewHead(1).canvas;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(icon.width) * icon.height * 4);
        for (std::size_t i = 0; i < icon.px.size(); ++i)
            ToStraightRgba(icon.px[i], &rgba[i * 4]);
        if (!WritePng(out / "AppIcon.png", icon.width, icon.height, rgba)) {
            std::fprintf(stderr, "torqly-artbake: cannot write %s\n", (out / "AppIcon.png").c_str());
            return 1;
        }
    }
    if (argc == 3) {
        std::vector<Sprite> glass;
        try {
            for (auto& art : BakeGlassArt(glassbake::LoadShapes(argv[2])))
                glass.push_back({std::move(art.name), std::move(art.canvas), {}});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "torqly-artbake: %s\n", e.what());
            return 1;
        }
        if (!WriteAtlas(out, "GlassArt", glass, 2048, false)) return 1;
    }
    return 0;
}
