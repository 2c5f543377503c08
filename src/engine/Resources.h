#pragma once
// The resource store: assets addressed by path without extension ("Config/cfg_verion",
// "Dialog/LoadingDialog") under one resource root. Loads are synchronous and cached.
//
// The root is, in order: SetRoot(), the TORQLY_ASSETS environment variable, "assets" beside the
// executable, "../assets" beside the executable.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Resources {
public:
    static std::filesystem::path Root();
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

    // Drops every cached asset (templates, atlases, clips register their caches here too).
    static void UnloadAll();
};

}  // namespace engine
