// torqly-floorgen: makes the packaged floor and level catalogues (plain JSON, packed afterwards by
// torqly-catalog) from the pane shapes and the design files under content/. Deterministic.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GlassShapes.h"
#include "rules/SeededRandom.h"
#include "rules/TQCatalogCodec.h"
#include "rules/TQ_Floor.h"
#include "rules/TQ_Level.h"

using glassbake::GlassShape;
using glassbake::Point;
using glassbake::Polygon;
using nlohmann::json;
using torqly::SeededRandom;
using torqly::TQ_Floor;
using torqly::TQ_Glass;
using torqly::TQ_Level;

namespace {

constexpr const char* USAGE =
    "usage: torqly-floorgen SHAPES.json FLOOR_DESIGN.json LEVEL_DESIGN.json FLOORS_OUT.json LEVELS_OUT.json\n"
    "  Writes the floor and level catalogues as plain JSON arrays. Exits non-zero with the reason\n"
    "  when a floor cannot be laid out, a pane shape is used by no floor, or a level cannot reach a\n"
    "  hole count that is a multiple of 3.\n";

// A file that cannot be opened and text that is not JSON both end as exceptions, which main turns
// into one message and exit code 1.
json ReadJson(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    return json::parse(in);
}

// Leaves the file untouched when its content would not change, so its modification time stays and
// steps that depend on it need not run again. A missing file reads as empty text; the new text has
// at least its newline, so the two differ and the file is written.
void WriteJson(const std::string& file, const json& j) {
    std::string text = j.dump(1) + "\n";
    std::ifstream old(file, std::ios::binary);
    std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (previous == text) return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file);
}

// The rules for one floor size. The limits are half extents from the board's centre: a limitX of
// 200 allows x from -200 to 200. Both ends of the hole range are allowed.
struct TypeDesign {
    double limitX = 0, limitY = 0;
    std::string zone;
    int minHoles = 0, maxHoles = 0;
    std::vector<int> shapes;
    // Shapes too large to come up by chance: every other floor of the type starts with one of them
    // at the centre, in turn.
    std::vector<int> centre;
};

// A pane with its outline already in board coordinates, so spacing checks need not transform it
// again. The outline does not follow later changes to the glass, so settle position, angle and
// flips first.
struct Placed {
    TQ_Glass glass;
    Polygon outline;
};

// Reads the floor design once, then makes floors from it. Fixed checks a floor laid out by hand,
// while Make searches for a random symmetric one; both pass their panes through Fault. The methods
// change no member, so a floor depends only on the design, the shapes and the arguments.
class FloorMaker {
public:
    FloorMaker(const std::map<int, GlassShape>& shapes, const json& design) : _shapes(shapes) {
        _gap = design.at("gap").get<double>();
        // Halved because the board is centred on the origin, so bounds can be tested on absolute
        // coordinates.
        _halfW = design.at("board").at("width").get<double>() / 2;
        _halfH = design.at("board").at("height").get<double>() / 2;
        _angles = design.at("angles").get<std::vector<double>>();
        auto axis = design.at("axisShapes").get<std::vector<int>>();
        _axisShapes = std::set<int>(axis.begin(), axis.end());
        for (const auto& [name, t] : design.at("types").items()) {
            auto type = torqly::ParseSizeType(name);
            if (!type) throw std::runtime_error("floor design: unknown size type " + name);
            TypeDesign d;
            d.limitX = t.at("limit")[0].get<double>();
            d.limitY = t.at("limit")[1].get<double>();
            d.zone = t.at("zone").get<std::string>();
            d.minHoles = t.at("holes")[0].get<int>();
            d.maxHoles = t.at("holes")[1].get<int>();
            d.shapes = t.at("shapes").get<std::vector<int>>();
            if (t.contains("centre")) d.centre = t.at("centre").get<std::vector<int>>();
            // Checked here so that Make can look up its shapes without meeting an unknown id
            // halfway through a layout.
            for (const auto* list : {&d.shapes, &d.centre})
                for (int s : *list)
                    if (!_shapes.count(s))
                        throw std::runtime_error("floor design: " + name + " names unknown shape " +
                                                 std::to_string(s));
            _types[*type] = d;
        }
    }

    int Holes(int shapeId) const { return static_cast<int>(_shapes.at(shapeId).holes.size()); }

    Polygon Outline(const TQ_Glass& g) const {
        return glassbake::Transform(_shapes.at(g.id).outline, g.angleZ, g.xFlip, g.yFlip, {g.pos.x, g.pos.y});
    }

    // Problems of a laid-out floor: bounds and spacing.
    std::optional<std::string> Fault(const std::vector<Placed>& panes, const TypeDesign& d) const {
        // Every outline corner must lie within the tighter of the type's limit and the board's
        // half size; the 0.01 absorbs rounding. Corners are enough because the allowed area is a
        // rectangle. The first problem found is returned.
        for (std::size_t i = 0; i < panes.size(); ++i) {
            for (const auto& q : panes[i].outline) {
                if (std::abs(q.x) > std::min(d.limitX, _halfW) + 0.01 ||
                    std::abs(q.y) > std::min(d.limitY, _halfH) + 0.01)
                    return "pane " + std::to_string(i) + " leaves its area";
            }
            // Looking only at earlier panes tests each pair once. Distance returns 0 for panes
            // that overlap or contain one another, so with a positive gap this one comparison also
            // catches overlaps.
            for (std::size_t j = 0; j < i; ++j) {
                if (glassbake::Distance(panes[i].outline, panes[j].outline) < _gap)
                    return "panes " + std::to_string(j) + " and " + std::to_string(i) + " are too close";
            }
        }
        return std::nullopt;
    }

    // The codec reads arrays, so the single floor is wrapped in one and taken out again. A fixed
    // floor must meet the same bounds and spacing as a generated one, but its zone and hole range
    // are not checked. Its size type must appear in the design, or the lookup throws.
    TQ_Floor Fixed(const json& j) const {
        TQ_Floor f = torqly::TQCatalogCodec::FloorsFromJson(json::array({j})).at(0);
        auto type = _types.at(f.type);
        std::vector<Placed> panes;
        for (const auto& g : f.glasses) {
            if (!_shapes.count(g.id))
                throw std::runtime_error("fixed floor " + std::to_string(f.id) + ": unknown pane");
            panes.push_back({g, Outline(g)});
            f.holeCount += Holes(g.id);
        }
        if (auto fault = Fault(panes, type))
            throw std::runtime_error("fixed floor " + std::to_string(f.id) + ": " + *fault);
        return f;
    }

    // ordinal: how many floors of this type came before.
    TQ_Floor Make(int id, TQ_Floor::SizeType type, int seed, int ordinal) const {
        const TypeDesign& d = _types.at(type);
        std::optional<int> centre;
        // With two centre shapes A and B, ordinals 0, 1, 2, 3, 4 give A, none, B, none, A.
        if (!d.centre.empty() && ordinal % 2 == 0)
            centre = d.centre[static_cast<std::size_t>(ordinal / 2) % d.centre.size()];
        // Each attempt has its own seed. With seed 7, floor 3 uses 3007 to 3206 and floor 4 starts
        // at 4007, so no two floors share a random stream and a retry on one does not disturb the
        // next. More than 1000 attempts would break that.
        for (int attempt = 0; attempt < 200; ++attempt) {
            SeededRandom r(seed + id * 1000 + attempt);
            // The upper bound of Next is exclusive, hence the + 1. The target ends the search once
            // reached; a group may overshoot it, but not maxHoles.
            int target = r.Next(d.minHoles, d.maxHoles + 1);
            // Corners: four-fold or diagonal pairs; elsewhere a left-right mirror or a half turn.
            int mode = d.zone == "corners" ? (r.Next(2) == 0 ? 2 : 1) : r.Next(2);
            std::vector<Placed> panes;
            int holes = 0;
            if (centre) {
                TQ_Glass g;  // symmetric under both the mirror and the half turn
                g.id = *centre;
                panes.push_back({g, Outline(g)});
                holes = Holes(g.id);
            }
            // Each try draws one pane, builds its symmetric group and adds the whole group or
            // nothing. The order and number of random draws decide the layout, so adding, removing
            // or moving a draw changes the generated catalogue even with the same seed.
            for (int tries = 0; tries < 600 && holes < target; ++tries) {
                TQ_Glass g;
                g.id = d.shapes[static_cast<std::size_t>(r.Next(static_cast<int>(d.shapes.size())))];
                // The last draw happens only when the first two conditions hold, so reordering
                // them would shift every later draw. An eligible shape goes on the axis about one
                // time in four.
                bool onAxis = d.zone != "corners" && _axisShapes.count(g.id) && r.Next(4) == 0;
                g.angleZ = static_cast<float>(
                    _angles[static_cast<std::size_t>(r.Next(static_cast<int>(_angles.size())))]);
                g.xFlip = r.Next(2) == 1;
                // Positions on a 5-unit grid keep the catalogue readable.
                auto grid = [&](double half) { return std::round((r.Sample() * 2 - 1) * half / 5) * 5; };
                // With a half extent of 100, a sample of 0.8 gives 0.6 * 100 / 5 = 12, so 60.
                // Braces evaluate from left to right, so x is drawn before y.
                g.pos = {static_cast<float>(grid(d.limitX)), static_cast<float>(grid(d.limitY))};
                std::vector<TQ_Glass> group;
                // An axis pane is its own mirror image and stands alone, replacing the angle, flip
                // and position drawn above. Under the mirror it may sit anywhere on the vertical
                // axis; under a half turn only the centre maps onto itself. Mode 2 cannot occur
                // here, since it belongs to the corners zone.
                if (onAxis) {
                    g.angleZ = r.Next(2) == 0 ? 0.0f : 90.0f;
                    g.xFlip = false;
                    if (mode == 0)
                        g.pos.x = 0;
                    else
                        g.pos = {0, 0};
                    group.push_back(g);
                } else {
                    // Only the drawn pane is tested: its images have the same absolute x and y, so
                    // they fall in the zone as well.
                    if (!InZone(g.pos, d)) continue;
                    group.push_back(g);
                    TQ_Glass mx = g;  // mirror across the vertical axis
                    mx.pos.x = -g.pos.x;
                    // Mirroring reverses the sense of rotation, so the angle changes sign and the
                    // flip toggles. A pane at (60, 40) turned by 30 gets a partner at (-60, 40)
                    // turned by -30 with the opposite xFlip.
                    mx.angleZ = -g.angleZ;
                    mx.xFlip = !g.xFlip;
                    TQ_Glass half = g;  // half turn about the centre
                    half.pos = {-g.pos.x, -g.pos.y};
                    half.angleZ = g.angleZ + 180;
                    if (mode == 0) group.push_back(mx);
                    if (mode == 1) group.push_back(half);
                    // Corners with four-fold symmetry: the pane, both mirrors and the half turn
                    // give one pane per quadrant. Applying both mirrors equals a half turn, which
                    // is why the same image completes the set.
                    if (mode == 2) {
                        TQ_Glass my = g;  // mirror across the horizontal axis
                        my.pos.y = -g.pos.y;
                        my.angleZ = -g.angleZ;
                        my.yFlip = !g.yFlip;
                        group.push_back(mx);
                        group.push_back(my);
                        group.push_back(half);
                    }
                }
                // fmod keeps the sign of its first operand, so 360 is added first: -30 becomes
                // 330, while 225 becomes 585 and then 225 again.
                for (auto& q : group)
                    q.angleZ = std::fmod(q.angleZ + 360.0f, 360.0f);
                // Holes are counted for the whole group. With 10 holes placed and a maximum of 12,
                // a mirrored pair with 2 holes each would make 14 and is skipped; a later, smaller
                // group may still fit.
                int add = Holes(g.id) * static_cast<int>(group.size());
                if (holes + add > d.maxHoles) continue;
                // The group is tried on a copy, so a rejected one leaves the layout as it was. The
                // images are checked against each other too: with a positive gap, a pane drawn
                // across the mirror axis fails against its own partner.
                std::vector<Placed> next = panes;
                for (const auto& q : group)
                    next.push_back({q, Outline(q)});
                if (Fault(next, d)) continue;
                panes = std::move(next);
                holes += add;
            }
            // The tries ran out below the minimum, so start over with the next seed.
            if (holes < d.minHoles || panes.empty()) continue;
            TQ_Floor f;
            f.id = id;
            f.type = type;
            f.holeCount = holes;
            // Top panes first: the board creates them in list order.
            std::stable_sort(panes.begin(), panes.end(),
                             [](const Placed& a, const Placed& b) { return a.glass.pos.y > b.glass.pos.y; });
            // The stable sort kept panes of equal height, such as a mirrored pair, in placement
            // order, so the list is the same on every run.
            for (const auto& p : panes)
                f.glasses.push_back(p.glass);
            return f;
        }
        throw std::runtime_error("floor " + std::to_string(id) + " (" + std::string(torqly::ToString(type)) +
                                 "): no layout found; widen its area or its hole range");
    }

private:
    // Judges the pane's position, not its outline. Corners need both distances, edges need either,
    // and any other zone text accepts every position. With limits of 200 and 300, corners means
    // |x| >= 80 and |y| >= 135, and edges means |x| >= 120 or |y| >= 195.
    bool InZone(torqly::TQ_Vector2 p, const TypeDesign& d) const {
        if (d.zone == "corners") return std::abs(p.x) >= 0.4 * d.limitX && std::abs(p.y) >= 0.45 * d.limitY;
        if (d.zone == "edges") return std::abs(p.x) >= 0.6 * d.limitX || std::abs(p.y) >= 0.65 * d.limitY;
        return true;
    }

    // A reference, not a copy: the map passed to the constructor must outlive the FloorMaker.
    const std::map<int, GlassShape>& _shapes;
    std::map<TQ_Floor::SizeType, TypeDesign> _types;
    std::set<int> _axisShapes;
    std::vector<double> _angles;
    double _gap = 0, _halfW = 0, _halfH = 0;
};

// Level n's place on the journey, 0 for the first level and 1 for the last, raised to `curve`: a curve
// above 1 keeps the early levels easy for longer and steepens the end.
double Progress(int n, int count, double curve) {
    return std::pow(double(n - 1) / std::max(1, count - 1), curve);
}

double Lerp(const json& range, double t) {
    double a = range[0].get<double>(), b = range[1].get<double>();
    return a + (b - a) * t;
}

// The levels rise in difficulty along the journey: more floors, each aimed at its own hole count (the
// design lets it fall, since many small floors are harder than a few large ones), and with the total
// more boxes and colours (the box sequence widens its colours with every batch of ten).
// Each level deals floors whose hole counts lie near the level's aim, none twice, no two of one size
// type in a row; the last one may be swapped so the hole count is a multiple of 3.
std::vector<TQ_Level> MakeLevels(const std::vector<TQ_Floor>& floors, const json& design) {
    const int count = design.at("count").get<int>();
    const int seed = design.at("seed").get<int>();
    const json& floorRange = design.at("floors");
    const json& holeRange = design.at("holesPerFloor");
    const double floorCurve = design.at("floorCurve").get<double>();
    const double holeCurve = design.at("holesCurve").get<double>();
    const double spread = design.at("spread").get<double>();
    std::vector<TQ_Level> levels;
    for (int n = 1; n <= count; ++n) {
        SeededRandom r(seed + n);
        const int length = static_cast<int>(std::lround(Lerp(floorRange, Progress(n, count, floorCurve))));
        const double aim = Lerp(holeRange, Progress(n, count, holeCurve));
        std::vector<const TQ_Floor*> picked;
        auto fits = [&](const TQ_Floor& f, std::size_t at) {
            for (std::size_t i = 0; i < at; ++i)
                if (picked[i]->id == f.id) return false;
            return at == 0 || picked[at - 1]->type != f.type;
        };
        // The floors near the aim that may come next; the window widens until one fits.
        auto options = [&](std::size_t at, auto&& accept) {
            std::vector<const TQ_Floor*> out;
            for (double w = spread; out.empty() && w <= 20; w += 1)
                for (const auto& f : floors)
                    if (std::abs(f.holeCount - aim) <= w && fits(f, at) && accept(f)) out.push_back(&f);
            return out;
        };
        auto pick = [&](const std::vector<const TQ_Floor*>& from) {
            return from[static_cast<std::size_t>(r.Next(static_cast<int>(from.size())))];
        };
        for (int k = 0; k < length; ++k) {
            auto from = options(picked.size(), [](const TQ_Floor&) { return true; });
            if (from.empty()) throw std::runtime_error("level " + std::to_string(n) + ": too few floors");
            picked.push_back(pick(from));
        }
        auto sum = [&] {
            int s = 0;
            for (auto* f : picked)
                s += f->holeCount;
            return s;
        };
        if (sum() % 3 != 0) {
            const int without = sum() - picked.back()->holeCount;
            picked.pop_back();
            auto from = options(picked.size(),
                                [without](const TQ_Floor& f) { return (without + f.holeCount) % 3 == 0; });
            if (from.empty())
                throw std::runtime_error("level " + std::to_string(n) +
                                         ": no last floor makes the holes a multiple of 3");
            picked.push_back(pick(from));
        }
        TQ_Level level;
        level.id = n;
        for (auto* f : picked)
            level.floors.push_back(f->id);
        level.holeCount = sum();
        levels.push_back(std::move(level));
    }
    return levels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << USAGE;
        return 0;
    }
    if (argc != 6) {
        std::cerr << USAGE;
        return 2;
    }
    try {
        std::map<int, GlassShape> shapes;
        for (auto& s : glassbake::LoadShapes(argv[1]))
            shapes[s.id] = s;
        json design = ReadJson(argv[2]);
        // The maker keeps a reference to shapes, so the map is filled first and stays in scope for
        // the rest of the block.
        FloorMaker maker(shapes, design);
        std::map<int, TQ_Floor> fixed;
        for (const auto& j : design.at("fixed")) {
            TQ_Floor f = maker.Fixed(j);
            fixed[f.id] = f;
        }
        auto cycle = design.at("typeCycle").get<std::vector<std::string>>();
        int seed = design.at("seed").get<int>();
        int count = design.at("count").get<int>();
        std::vector<TQ_Floor> floors;
        std::map<TQ_Floor::SizeType, int> made;
        // A fixed floor takes the place of its id; the others get a size type from the cycle by
        // id. With a cycle of 4, floor 6 uses index 5 % 4 = 1. A fixed floor thus uses up its turn
        // in the cycle, and later floors keep their types.
        for (int id = 1; id <= count; ++id) {
            if (fixed.count(id)) {
                floors.push_back(fixed[id]);
                continue;
            }
            auto type = torqly::ParseSizeType(cycle[static_cast<std::size_t>(id - 1) % cycle.size()]);
            if (!type) throw std::runtime_error("floor design: bad typeCycle");
            // The counter starts at 0 for each type and counts generated floors only, so fixed
            // ones do not disturb the turns of the centre shapes.
            floors.push_back(maker.Make(id, *type, seed, made[*type]++));
        }
        // A pane shape no floor uses is baked, shipped and never seen.
        std::set<int> used;
        for (const auto& f : floors)
            for (const auto& g : f.glasses)
                used.insert(g.id);
        for (const auto& [id, shape] : shapes)
            if (!used.count(id))
                throw std::runtime_error("pane shape " + std::to_string(id) + " (" + shape.name +
                                         ") is used by no floor; use it in the floor design or drop it");
        WriteJson(argv[4], torqly::TQCatalogCodec::ToJson(floors));
        WriteJson(argv[5], torqly::TQCatalogCodec::ToJson(MakeLevels(floors, ReadJson(argv[3]))));
    } catch (const std::exception& e) {
        std::cerr << "torqly-floorgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
