#include "engine/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/res/Template.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Either callback may be empty; Unload and UnloadAll skip the empty ones.
struct UnloadHandler {
    int id;
    std::function<void()> onUnloadAll;
    std::function<void(std::string_view)> onUnload;
};

void RemoveHandler(int id);
bool HasHandler(int id);

struct RootState {
    std::mutex mutex;
    std::optional<fs::path> root;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, nlohmann::json, std::less<>> settings;
    std::vector<UnloadHandler> handlers;
    int nextHandlerId = 1;
    // The unload handlers' handles end them through it.
    std::shared_ptr<Registrar> registrar = std::make_shared<FunctionRegistrar>(RemoveHandler, HasHandler);
};

// A function-local static is built on first use, so code that runs during static initialisation
// elsewhere can already register handlers.
RootState& State() {
    static RootState state;
    return state;
}

// Each unload handler under its own guard: one that throws never keeps the others from running.
template <class Fn>
void RunHandler(Fn&& fn) {
    Log::Guarded("[Resources] an unload handler", std::forward<Fn>(fn));
}

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Falls back to the working directory when the link cannot be read.
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path FindRoot() {
    if (const char* env = std::getenv("TORQLY_ASSETS"); env && *env) return fs::path(env);
    fs::path dir = ExecutableDir();
    // A build tree keeps assets/ beside bin/; an installed tree keeps them in <prefix>/share/torqly
    // beside <prefix>/games or <prefix>/bin, whatever the prefix.
    for (const fs::path& candidate :
         {dir / "assets", dir.parent_path() / "assets", dir.parent_path() / "share" / "torqly"}) {
        if (fs::is_directory(candidate)) return candidate;
    }
    return dir / "assets";
}

// Resource paths are relative and may not climb out of the root.
bool IsSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    fs::path p(path);
    // Compared part by part, so "a/../b" is refused while a name such as "a..b" is allowed.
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

// Takes the lock and returns a copy. The first call fixes the root, so a later change of the
// environment variable has no effect.
fs::path Resources::Root() {
    RootState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.root) s.root = FindRoot();
    return *s.root;
}

void Resources::SetRoot(fs::path root) {
    {
        RootState& s = State();
        std::lock_guard lock(s.mutex);
        s.root = std::move(root);
    }
    UnloadAll();
}

std::optional<fs::path> Resources::Find(std::string_view path) {
    if (!IsSafeRelative(path)) return std::nullopt;
    fs::path full = Root() / fs::path(path);
    // With an error code the folder iteration does not throw on opening: a missing folder yields
    // no entries and the result is nullopt.
    std::error_code ec;
    if (fs::is_regular_file(full, ec)) return full;
    fs::path dir = full.parent_path();
    // The whole last part of the path is compared with each file's stem, which drops only the
    // final extension: "Dialog/Box" matches Box.json but not Box.old.json, whose stem is
    // "Box.old". With Box.json and Box.png both present, Box.json is chosen.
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
    RootState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.texts.find(path); it != s.texts.end()) return it->second;
    }
    auto file = Find(path);
    if (!file) return std::nullopt;
    auto text = ReadFile(*file);
    if (text) {
        std::lock_guard lock(s.mutex);
        // Two threads may both have read the file; emplace keeps the entry that was stored first.
        s.texts.emplace(std::string(path), *text);
    }
    return text;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto text = TryLoadText(path);
    if (!text) Log::Error("[Resources] missing asset: " + std::string(path));
    return text;
}

std::optional<nlohmann::json> Resources::LoadSettings(std::string_view path) {
    RootState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.settings.find(path); it != s.settings.end()) return it->second;
    }
    // Read directly: the parsed form is what stays cached, not the text as well.
    auto file = Find(path);
    auto text = file ? ReadFile(*file) : std::nullopt;
    if (!text) {
        Log::Error("[Resources] missing asset: " + std::string(path));
        return std::nullopt;
    }
    try {
        auto parsed = nlohmann::json::parse(*text);
        std::lock_guard lock(s.mutex);
        // The cache stores a copy, so a caller may change the returned value without affecting
        // later loads.
        s.settings.emplace(std::string(path), parsed);
        return parsed;
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("[Resources] malformed settings asset " + std::string(path) + ": " + e.what());
        return std::nullopt;
    }
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
    RootState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.templates.find(path); it != s.templates.end()) return it->second;
    }
    auto file = Find(path);
    auto text = file ? ReadFile(*file) : std::nullopt;
    if (!text) {
        Log::Error("[Resources] missing template: " + std::string(path));
        return nullptr;
    }
    // The name used in the template's messages is the file relative to the root, extension
    // included, such as "Dialog/LoadingDialog.json". When no relative path can be formed, the
    // requested path stands in.
    std::string source = file->lexically_relative(Root()).generic_string();
    auto parsed = Template::Parse(*text, source.empty() ? std::string(path) : source);
    if (!parsed) return nullptr;
    std::lock_guard lock(s.mutex);
    // Another thread may have won the race; keep the first so every caller shares one template.
    return s.templates.emplace(std::string(path), std::move(parsed)).first->second;
}

Node* Resources::Instantiate(std::string_view path, Node* parent) {
    // The local shared_ptr keeps the template alive through the build, even if it is unloaded
    // meanwhile.
    auto t = LoadTemplate(path);
    return t ? Instantiate(*t, parent) : nullptr;
}

namespace {
Node* AttachBuilt(std::unique_ptr<Node> tree, Node* parent) {
    // Taken before the move, because tree is empty afterwards and the call is made on the very
    // node being handed over.
    Node* raw = tree.get();
    return raw->Attach(std::move(tree), parent, false);
}
}  // namespace

Node* Resources::Instantiate(const Template& source, Node* parent) {
    // Checked before building, so no tree is made that would have nowhere to go.
    if (!parent && !Scene::Active()) {
        Log::Error("[Resources] cannot instantiate " + source.source() + ": no active scene");
        return nullptr;
    }
    return AttachBuilt(source.Build(), parent);
}

Node* Resources::Instantiate(const Node& original, Node* parent) {
    if (!parent && !Scene::Active()) {
        Log::Error("[Resources] cannot clone " + original.GetPath() + ": no active scene");
        return nullptr;
    }
    return AttachBuilt(Template::Clone(original), parent);
}

void Resources::Unload(std::string_view path) {
    RootState& s = State();
    std::vector<std::function<void(std::string_view)>> calls;
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.templates.find(path); it != s.templates.end()) s.templates.erase(it);
        if (auto it = s.texts.find(path); it != s.texts.end()) s.texts.erase(it);
        if (auto it = s.settings.find(path); it != s.settings.end()) s.settings.erase(it);
        for (auto& h : s.handlers)
            if (h.onUnload) calls.push_back(h.onUnload);
    }
    // Handlers run outside the lock: they may load again.
    for (auto& call : calls)
        RunHandler([&] { call(path); });
}

void Resources::UnloadAll() {
    RootState& s = State();
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(s.mutex);
        s.templates.clear();
        s.texts.clear();
        s.settings.clear();
        for (auto& h : s.handlers)
            if (h.onUnloadAll) calls.push_back(h.onUnloadAll);
    }
    for (auto& call : calls)
        RunHandler(call);
}

Registration Resources::AddUnloadHandler(std::function<void()> onUnloadAll,
                                         std::function<void(std::string_view)> onUnload) {
    RootState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextHandlerId++;
    s.handlers.push_back({id, std::move(onUnloadAll), std::move(onUnload)});
    return Registration(s.registrar, id);
}

namespace {

void RemoveHandler(int id) {
    RootState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.handlers, [id](const UnloadHandler& h) { return h.id == id; });
}

bool HasHandler(int id) {
    RootState& s = State();
    std::lock_guard lock(s.mutex);
    return std::any_of(s.handlers.begin(), s.handlers.end(),
                       [id](const UnloadHandler& h) { return h.id == id; });
}

}  // namespace

}  // namespace engine
