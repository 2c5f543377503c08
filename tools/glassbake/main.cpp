// torqly-glassbake: bakes the pane shapes of content/glass/shapes.json into pane templates
// "Glass/Glass{k}_50/TQ_Glass_{id}.json" under a resource root (k = (id - 1) / 50 + 1).

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "GlassShapes.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Turns pane shapes into JSON templates and writes those whose text has changed. LoadShapes
// supplies the outlines and hole positions, Template nests them into a root, a body and the drawn
// parts, and main dumps the result and compares it with what is on disk. Coordinates pass through
// R1 on the way out. Loading finishes before the first write, so a malformed shape stops the run
// with the output untouched.
constexpr const char* USAGE =
    "usage: torqly-glassbake SHAPES.json ROOT\n"
    "  Writes one pane template per shape to ROOT/Glass/Glass{k}_50/TQ_Glass_{id}.json,\n"
    "  k = (id - 1) / 50 + 1. Exits non-zero, naming the shape, when a shape is malformed.\n";

// Rounds to one decimal, with halves going away from zero: 12.34 becomes 123.4, then 123, then
// 12.3. Tiny floating-point differences in the geometry therefore rarely alter the text that main
// compares.
double R1(double v) {
    return std::round(v * 10) / 10;
}

// Starting from an explicit array makes an empty polygon come out as [] rather than null. Each
// push_back adds one nested [x, y] pair, in outline order.
ordered_json Points(const glassbake::Polygon& p) {
    ordered_json out = ordered_json::array();
    for (const auto& q : p)
        out.push_back({R1(q.x), R1(q.y)});
    return out;
}

// Anchors and pivot sit at the centre, so x and y are offsets from the middle of the parent. That
// matches shape coordinates, which are centred on the bounding box, and lets hole positions go in
// unconverted.
ordered_json Rect(double w, double h, double x = 0, double y = 0) {
    return {{"anchorMin", {0.5, 0.5}},
            {"anchorMax", {0.5, 0.5}},
            {"pivot", {0.5, 0.5}},
            {"anchoredPosition", {R1(x), R1(y)}},
            {"sizeDelta", {R1(w), R1(h)}}};
}

ordered_json Template(const glassbake::GlassShape& s) {
    std::string name = "TQ_Glass_" + std::to_string(s.id);
    ordered_json body = {{"name", "Body"}, {"rect", Rect(s.width, s.height)}};
    body["components"] = ordered_json::array(
        {{{"type", "Rigidbody2D"}, {"bodyType", "Dynamic"}, {"gravityScale", 1.0}, {"simulated", true}},
         {{"type", "PolygonCollider2D"},
          {"points", Points(s.outline)},
          {"isTrigger", false},
          {"offset", {0, 0}}}});
    ordered_json children = ordered_json::array();
    // Plate and rim are baked art of this very shape (torqly-artbake), on a transparent margin.
    const double artW = s.width + 2 * glassbake::ART_MARGIN, artH = s.height + 2 * glassbake::ART_MARGIN;
    const std::string id = std::to_string(s.id);
    children.push_back({{"name", "Glass"},
                        {"rect", Rect(artW, artH)},
                        {"components",
                         {{{"type", "Image"},
                           {"sprite", "GlassArt/glass-plate-" + id},
                           {"color", "#80FF8033"},
                           {"raycastTarget", false}}}}});
    children.push_back({{"name", "Border"},
                        {"rect", Rect(artW, artH)},
                        {"components",
                         {{{"type", "Image"},
                           {"sprite", "GlassArt/glass-border-" + id},
                           {"color", "#FFFFFFFF"},
                           {"raycastTarget", false}}}}});
    for (std::size_t i = 0; i < s.holes.size(); ++i) {
        children.push_back(
            {{"name", "Hole" + std::to_string(i)},
             {"rect", Rect(glassbake::HOLE_SIZE, glassbake::HOLE_SIZE, s.holes[i].x, s.holes[i].y)},
             {"components",
              {{{"type", "Image"},
                {"sprite", "TQGameDialog/glass-hole"},
                {"color", "#FFFFFFFF"},
                {"raycastTarget", false}}}}});
    }
    body["children"] = std::move(children);
    ordered_json root = {{"name", name}, {"active", true}, {"rect", Rect(s.width, s.height)}};
    root["components"] = ordered_json::array({{{"type", "TQ_GlassItem"}, {"glassId", s.id}}});
    root["children"] = ordered_json::array({std::move(body)});
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << USAGE;
        return 0;
    }
    if (argc != 3) {
        std::cerr << USAGE;
        return 2;
    }
    try {
        auto shapes = glassbake::LoadShapes(argv[1]);
        fs::path root = argv[2];
        for (const auto& s : shapes) {
            // Integer division groups fifty ids per folder: id 50 gives 49 / 50 + 1 = 1, while id
            // 51 gives 50 / 50 + 1 = 2.
            fs::path dir = root / "Glass" / ("Glass" + std::to_string((s.id - 1) / 50 + 1) + "_50");
            fs::create_directories(dir);
            fs::path file = dir / ("TQ_Glass_" + std::to_string(s.id) + ".json");
            std::string text = Template(s).dump() + "\n";
            // Leave unchanged files alone so their time stamps stay.
            std::ifstream old(file, std::ios::binary);
            // A file that does not exist yet reads as an empty string, which never equals text
            // because text ends in a newline, so it gets written. The extra parentheses stop this
            // line from being parsed as a function declaration.
            std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
            if (previous == text) continue;
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out) throw std::runtime_error("cannot write " + file.string());
        }
        // The count is of shapes loaded, including those whose files were left alone.
        std::cout << "torqly-glassbake: " << shapes.size() << " pane templates under "
                  << (root / "Glass").string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "torqly-glassbake: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
