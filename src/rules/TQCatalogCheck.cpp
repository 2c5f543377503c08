/*
 * Runs a catalogue set through three stages and gathers the faults as text instead of stopping at
 * the first. It decodes the base version, floors and levels, passes what decoded to
 * TQConfig::SetProblems, then opens the templates the floors' panes name and compares their holes
 * with each floor's count. A catalogue that fails to decode skips the checks that need it, while
 * the other one is still checked. Templates go through InspectTemplateFile, whose fault texts end
 * up in the result of Check.
 */
#include "rules/TQCatalogCheck.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "rules/TQCatalogCodec.h"
#include "rules/TQConfig.h"

namespace torqly {

using nlohmann::json;

namespace {

std::string Lower(std::string s) {
    // tolower is undefined for negative values, so each char goes in as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The first child object with this name, or null when there is none. The pointer leads into the
// caller's tree and lives only as long as that does. A name that is present but not a string makes
// value() throw, which InspectTemplateFile turns into a fault.
const json* Child(const json& node, std::string_view name) {
    if (!node.contains("children") || !node["children"].is_array()) return nullptr;
    for (const auto& c : node["children"]) {
        if (c.is_object() && c.value("name", "") == name) return &c;
    }
    return nullptr;
}

const json* Component(const json& node, std::string_view type) {
    if (!node.contains("components") || !node["components"].is_array()) return nullptr;
    for (const auto& c : node["components"]) {
        if (c.is_object() && c.value("type", "") == type) return &c;
    }
    return nullptr;
}

}  // namespace

// A file that cannot be read, parsed or inspected gives one "does not parse" fault and no holes,
// since info is assigned only when InspectGlassTemplate returns. Check compares the text
// "missing", so the two must stay equal. It also covers two files sharing the template's name,
// because FindResource then finds nothing.
TQCatalogCheck::TemplateInfo TQCatalogCheck::InspectTemplateFile(const std::filesystem::path& root,
                                                                 int glassId) {
    TemplateInfo info;
    if (!TQCatalogCodec::FindResource(root, GlassTemplatePath(glassId))) {
        info.faults.push_back("missing");
        return info;
    }
    try {
        // Templates are a few kilobytes; the depth bound keeps a hostile file from recursing deep.
        std::string text =
            TQCatalogCodec::ReadResourceText(root, GlassTemplatePath(glassId), MAX_TEMPLATE_BYTES);
        info = InspectGlassTemplate(TQCatalogCodec::ParseJsonBounded(text), glassId);
    } catch (const std::exception& e) {
        info.faults.push_back(std::string("does not parse: ") + e.what());
    }
    return info;
}

// A folder holds 50 ids, and the id is lowered by one first so that multiples of 50 stay in the
// lower folder: id 50 gives Glass1_50, id 51 gives Glass2_50.
std::string TQCatalogCheck::GlassTemplatePath(int glassId) {
    return "Glass/Glass" + std::to_string((glassId - 1) / 50 + 1) + "_50/TQ_Glass_" + std::to_string(glassId);
}

// Gives up early only where nothing further can be looked up: a tree that is not an object or has
// no "Body". Holes are counted even when other faults were found, so a caller has to look at
// faults before relying on holes.
TQCatalogCheck::TemplateInfo TQCatalogCheck::InspectGlassTemplate(const json& tree, int glassId) {
    TemplateInfo info;
    auto fault = [&](const std::string& what) { info.faults.push_back(what); };
    std::string name = "TQ_Glass_" + std::to_string(glassId);
    if (!tree.is_object()) {
        fault("is not a JSON object");
        return info;
    }
    if (tree.value("name", "") != name) fault("root node is not named " + name);
    const json* item = Component(tree, "TQ_GlassItem");
    if (item == nullptr)
        fault("root node has no TQ_GlassItem");
    else if (item->value("glassId", -1) != glassId)
        fault("TQ_GlassItem.glassId is not " + std::to_string(glassId));
    const json* body = Child(tree, "Body");
    if (body == nullptr) {
        fault("has no child \"Body\"");
        return info;
    }
    if (!Component(*body, "Rigidbody2D")) fault("\"Body\" has no Rigidbody2D");
    const json* collider = Component(*body, "PolygonCollider2D");
    if (collider == nullptr || !collider->contains("points") || !(*collider)["points"].is_array() ||
        (*collider)["points"].size() < 3)
        fault("\"Body\" has no PolygonCollider2D with 3 or more points");
    const json* glass = Child(*body, "Glass");
    if (glass == nullptr || !Component(*glass, "Image")) fault("has no image \"Body/Glass\"");
    const json* border = Child(*body, "Border");
    const json* borderImg = border ? Component(*border, "Image") : nullptr;
    if (borderImg == nullptr)
        fault("has no image \"Body/Border\"");
    else if (Lower(borderImg->value("sprite", "")).find("border") == std::string::npos)
        fault("\"Body/Border\" sprite name does not contain \"border\"");
    if (body->contains("children") && (*body)["children"].is_array()) {
        for (const auto& c : (*body)["children"]) {
            // A hole is a direct child of Body with "hole" anywhere in its name, in upper or lower
            // case. One without an Image is a fault but still counts.
            if (!c.is_object() || Lower(c.value("name", "")).find("hole") == std::string::npos) continue;
            if (!Component(c, "Image")) fault("hole \"" + c.value("name", "") + "\" has no Image");
            ++info.holes;
        }
    }
    if (info.holes == 0) fault("has no hole");
    return info;
}

std::vector<std::string> TQCatalogCheck::Check(const std::filesystem::path& root) {
    std::vector<std::string> problems;
    try {
        TQConfig::ReadBaseVersion(root);
    } catch (const CatalogError& e) {
        problems.push_back(std::string("base version: ") + e.what());
    }
    std::optional<std::vector<TQ_Floor>> floors;
    std::optional<std::vector<TQ_Level>> levels;
    try {
        floors = TQCatalogCodec::ReadFloors(TQCatalogCodec::ReadResourceText(root, TQConfig::FLOORS_PATH));
    } catch (const CatalogError& e) {
        problems.push_back(std::string(TQConfig::FLOORS_PATH) + ": " + e.what());
    }
    try {
        levels = TQCatalogCodec::ReadLevels(TQCatalogCodec::ReadResourceText(root, TQConfig::LEVELS_PATH));
    } catch (const CatalogError& e) {
        problems.push_back(std::string(TQConfig::LEVELS_PATH) + ": " + e.what());
    }

    // What the store itself refuses at load, on the records as decoded.
    std::vector<TQ_FloorPtr> sharedFloors;
    std::vector<TQ_LevelPtr> sharedLevels;
    if (floors) {
        for (const auto& f : *floors)
            sharedFloors.push_back(std::make_shared<const TQ_Floor>(f));
    }
    if (levels) {
        for (const auto& l : *levels)
            sharedLevels.push_back(std::make_shared<const TQ_Level>(l));
    }
    if (floors || levels) {
        // When the floors did not decode, sharedFloors is empty and complaints about floors that
        // do not exist would be noise. The filter goes by the message text, so a rewording in
        // SetProblems must be carried over here.
        for (auto& p : TQConfig::SetProblems(sharedFloors, sharedLevels)) {
            // Level problems need the floors to mean anything.
            if (floors || p.find(" does not exist") == std::string::npos) problems.push_back(std::move(p));
        }
    }

    // What a release adds: unique ids, pane templates that exist and match the hole counts.
    if (floors && floors->size() <= TQConfig::MAX_FLOORS) {
        // Points into *floors, which must not change while the map is in use. For a repeated id
        // the first floor stays, and the tutorial check below looks at that one.
        std::map<std::int32_t, const TQ_Floor*> floorById;
        // One inspection per pane id, so a template's own faults are listed once however many
        // panes use it.
        std::map<int, TemplateInfo> templates;
        for (const auto& f : *floors) {
            std::string where = "floor " + std::to_string(f.id);
            if (!floorById.emplace(f.id, &f).second) problems.push_back(where + ": id used more than once");
            if (f.glasses.size() > TQConfig::MAX_FLOOR_PANES) continue;
            std::int64_t holes = 0;
            // Stays true only while every pane has a positive id and a faultless template;
            // otherwise the sum is incomplete and comparing it would mislead. Panes with 2 and 3
            // holes need a holeCount of 5; with 6 the floor is reported.
            bool known = true;
            for (std::size_t i = 0; i < f.glasses.size(); ++i) {
                int id = f.glasses[i].id;
                if (id <= 0) {
                    known = false;
                    continue;
                }
                std::string pane = where + ", pane " + std::to_string(i) + " (id " + std::to_string(id) + ")";
                auto it = templates.find(id);
                if (it == templates.end()) {
                    it = templates.emplace(id, InspectTemplateFile(root, id)).first;
                    for (const auto& fault : it->second.faults)
                        problems.push_back("pane template " + GlassTemplatePath(id) + ": " + fault);
                }
                if (!it->second.faults.empty()) {
                    if (it->second.faults.front() == "missing")
                        problems.push_back(pane + ": no pane template");
                    known = false;
                }
                holes += it->second.holes;
            }
            if (known && holes != f.holeCount)
                problems.push_back(where + ": holeCount " + std::to_string(f.holeCount) +
                                   " but its panes have " + std::to_string(holes) + " holes");
        }
        auto guide = floorById.find(TQConfig::GUIDE_FLOOR_ID);
        if (guide != floorById.end() && !guide->second->glasses.empty()) {
            // No entry means the pane was not inspected, because its id is not positive or its
            // floor exceeds the pane limit. A faulty template has been listed already.
            auto t = templates.find(guide->second->glasses.front().id);
            if (t != templates.end() && t->second.faults.empty() && t->second.holes < 2)
                problems.push_back("floor 48: the tutorial needs a first pane with at least two holes");
        }
    }
    if (levels && levels->size() <= TQConfig::MAX_LEVELS) {
        std::set<std::int32_t> ids;
        for (const auto& l : *levels) {
            if (!ids.insert(l.id).second)
                problems.push_back("level " + std::to_string(l.id) + ": id used more than once");
        }
        if (levels->empty()) problems.push_back("level catalogue: no levels");
    }
    return problems;
}

}  // namespace torqly
