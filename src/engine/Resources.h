#pragma once
// The resource store: assets addressed by path without extension ("Config/cfg_verion",
// "Dialog/LoadingDialog") under one resource root. Loads are synchronous and cached.
//
// The root is, in order: SetRoot(), the TORQLY_ASSETS environment variable, "assets" beside the
// executable, "../assets" beside the executable, "../share/torqly" beside it (an installed game).
//
// Caches: templates, text assets and settings assets are cached by path once loaded (failures are
// not cached, so each failing call logs its own line). Other asset kinds (atlases, clips) keep their
// own caches and hook them into Unload/UnloadAll with AddUnloadHandler. Main thread for templates
// and instantiation; the text and settings caches are safe from any thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/Registration.h"

namespace engine {

class Node;
class Template;

class Resources {
public:
    static std::filesystem::path Root();
    // Changing the root drops every cache (as UnloadAll does).
    static void SetRoot(std::filesystem::path root);

    // The file behind a resource path: the exact name, or the one file in its folder whose name
    // without extension matches (".json", ".txt", ".bytes", ".png", ".wav"...). No error line.
    static std::optional<std::filesystem::path> Find(std::string_view path);

    // Raw bytes of a text asset. A missing asset logs one error naming the path.
    static std::optional<std::string> LoadText(std::string_view path);
    // A settings asset (JSON). Missing or malformed: one error line naming the path, and nullopt.
    static std::optional<nlohmann::json> LoadSettings(std::string_view path);
    // Reads without logging: for callers that treat absence as normal.
    static std::optional<std::string> TryLoadText(std::string_view path);

    // The parsed template at path (docs/TEMPLATES.md), cached. Missing: nullptr and one error line
    // naming the path; malformed JSON: nullptr and one error line naming the file and the line and
    // column. Smaller faults (unknown component types, members of the wrong type) are reported once,
    // when the template is first loaded, and skipped.
    static std::shared_ptr<const Template> LoadTemplate(std::string_view path);

    // Builds a live tree from a template and attaches it under parent (nullptr: a root of the active
    // scene). The tree is built detached, its components loaded and bound, then attached, so Awake
    // and OnEnable run top-down once the whole tree exists. nullptr when the template is missing or
    // there is no active scene. The root keeps the template's name (no suffix).
    static Node* Instantiate(std::string_view path, Node* parent = nullptr);
    static Node* Instantiate(const Template& source, Node* parent = nullptr);
    // An independent copy of a live tree (see Template::Clone), attached like a template instance.
    // The copy keeps the original's names and local rectangle values, not its world position.
    static Node* Instantiate(const Node& original, Node* parent = nullptr);

    // Drops the cached template, text and settings asset at path, and tells the unload handlers.
    static void Unload(std::string_view path);
    // Drops every cached asset, then runs every unload handler's onUnloadAll.
    static void UnloadAll();
    // A cache of another asset kind joins Unload/UnloadAll until the handle ends it (Release():
    // for the process).
    static Registration AddUnloadHandler(std::function<void()> onUnloadAll,
                                         std::function<void(std::string_view path)> onUnload = {});
};

}  // namespace engine
