#include "engine/Resources.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct RootState {
    std::mutex mutex;
    std::optional<fs::path> root;
};

RootState& State() {
    static RootState state;
    return state;
}

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path FindRoot() {
    if (const char* env = std::getenv("TORQLY_ASSETS"); env && *env) return fs::path(env);
    fs::path dir = ExecutableDir();
    for (const fs::path& candidate : {dir / "assets", dir.parent_path() / "assets"}) {
        if (fs::is_directory(candidate)) return candidate;
    }
    return dir / "assets";
}

// Resource paths are relative and may not climb out of the root.
bool IsSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    fs::path p(path);
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::move(ss).str();
}

}  // namespace

fs::path Resources::Root() {
    RootState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.root) s.root = FindRoot();
    return *s.root;
}

void Resources::SetRoot(fs::path root) {
    RootState& s = State();
    std::lock_guard lock(s.mutex);
    s.root = std::move(root);
}

std::optional<fs::path> Resources::Find(std::string_view path) {
    if (!IsSafeRelative(path)) return std::nullopt;
    fs::path full = Root() / fs::path(path);
    std::error_code ec;
    if (fs::is_regular_file(full, ec)) return full;
    fs::path dir = full.parent_path();
    std::string stem = full.filename().string();
    std::optional<fs::path> best;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (entry.path().stem().string() != stem) continue;
        // Deterministic choice when several kinds share a name: the smallest file name.
        if (!best || entry.path().filename() < best->filename()) best = entry.path();
    }
    return best;
}

std::optional<std::string> Resources::TryLoadText(std::string_view path) {
    auto file = Find(path);
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto text = TryLoadText(path);
    if (!text) Log::Error("[Resources] missing asset: " + std::string(path));
    return text;
}

std::optional<nlohmann::json> Resources::LoadSettings(std::string_view path) {
    auto text = LoadText(path);
    if (!text) return std::nullopt;
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("[Resources] malformed settings asset " + std::string(path) + ": " + e.what());
        return std::nullopt;
    }
}

void Resources::UnloadAll() {}

}  // namespace engine
