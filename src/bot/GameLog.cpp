#include "bot/GameLog.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "board/TQGameSizeAdapter.h"
#include "config/AppInfo.h"
#include "rules/TQConfig.h"

namespace torqly {
namespace {

struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    void AddFloat(float f) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f))); }
};

bool IsInt(const nlohmann::json& v) {
    return v.is_number_integer();
}

}  // namespace

std::string ScreenLayout(int width, int height) {
    return TQGameSizeAdapter::IsPad(width, height) ? "pad" : "phone";
}

std::string CatalogFingerprint() {
    Fnv f;
    for (const TQ_FloorPtr& floor : TQConfig::floors()) {
        f.Add(static_cast<std::uint64_t>(floor->id));
        f.Add(static_cast<std::uint64_t>(floor->type));
        f.Add(static_cast<std::uint64_t>(floor->holeCount));
        for (const TQ_Glass& g : floor->glasses) {
            f.Add(static_cast<std::uint64_t>(g.id));
            f.AddFloat(g.pos.x);
            f.AddFloat(g.pos.y);
            f.AddFloat(g.angleZ);
            f.Add(static_cast<std::uint64_t>(g.xFlip) | static_cast<std::uint64_t>(g.yFlip) << 1);
        }
    }
    f.Add(~0ull);
    for (const TQ_LevelPtr& level : TQConfig::levels()) {
        f.Add(static_cast<std::uint64_t>(level->id));
        f.Add(static_cast<std::uint64_t>(level->holeCount));
        for (std::int32_t id : level->floors)
            f.Add(static_cast<std::uint64_t>(id));
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(f.h));
    return text;
}

std::optional<ReplayGame> ParseReplayLine(std::string_view text, std::string& error) {
    ReplayGame g;
    try {
        g.line = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception&) {
        error = "not a JSON line";
        return std::nullopt;
    }
    const auto& l = g.line;
    if (!l.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    auto member = [&](const char* name) -> const nlohmann::ordered_json* {
        auto it = l.find(name);
        return it == l.end() ? nullptr : &*it;
    };
    const auto* version = member("version");
    if (!version) {
        error = "written before games could be replayed (no \"version\")";
        return std::nullopt;
    }
    if (!IsInt(*version) || version->get<long long>() != GAME_LOG_VERSION) {
        error = "of log version " + version->dump() + ", this game reads " + std::to_string(GAME_LOG_VERSION);
        return std::nullopt;
    }
    const auto* app = member("app");
    if (!app || !IsInt(*app) || app->get<long long>() != AppInfo::VersionCode) {
        error = "from app version " + (app ? app->dump() : std::string("(none)")) + ", this is version " +
                std::to_string(AppInfo::VersionCode);
        return std::nullopt;
    }
    auto need = [&](const char* name, bool ok) {
        if (!ok && error.empty()) error = std::string("member \"") + name + "\" is missing or malformed";
        return ok;
    };
    const auto* game = member("game");
    const auto* seed = member("seed");
    const auto* mode = member("mode");
    const auto* guide = member("guide");
    const auto* size = member("size");
    const auto* adCount = member("adCount");
    const auto* ads = member("ads");
    const auto* catalog = member("catalog");
    const auto* input = member("input");
    error.clear();
    need("game", game && IsInt(*game) && game->get<long long>() >= 0 && game->get<long long>() <= INT32_MAX);
    need("seed",
         seed && IsInt(*seed) && seed->get<long long>() >= INT32_MIN && seed->get<long long>() <= INT32_MAX);
    need("mode", mode && mode->is_string() && (*mode == "level" || *mode == "endless"));
    need("guide", guide && guide->is_boolean());
    int w = 0, h = 0;
    char tail = 0;
    need("size", size && size->is_string() &&
                     std::sscanf(size->get<std::string>().c_str(), "%dx%d%c", &w, &h, &tail) == 2 &&
                     w >= 64 && h >= 64 && w <= 8192 && h <= 8192);
    need("adCount", adCount && IsInt(*adCount) && adCount->get<long long>() >= 1 &&
                        adCount->get<long long>() <= INT32_MAX);
    need("ads", ads && ads->is_object());
    need("catalog", catalog && catalog->is_string());
    need("input", input && input->is_array());
    for (const char* name : {"score", "taps", "relives"})
        need(name, member(name) && IsInt(*member(name)));
    for (const char* name : {"floors", "boxes"})
        need(name, member(name) && member(name)->is_array());
    need("result", member("result") && member("result")->is_string());
    const auto* level = member("level");
    const auto* journey = member("journey");
    if (level)
        need("level", IsInt(*level) && level->get<long long>() >= 1 && level->get<long long>() <= INT32_MAX);
    if (journey) need("journey", journey->is_boolean() && *mode == "level" && level);
    if (!error.empty()) return std::nullopt;
    g.game = game->get<int>();
    g.seed = seed->get<std::int32_t>();
    g.level = *mode == "level";
    g.levelId = level ? level->get<std::int32_t>() : 0;
    g.journey = journey && journey->get<bool>();
    g.guide = guide->get<bool>();
    g.width = w;
    g.height = h;
    g.adCount = adCount->get<std::int32_t>();
    g.ads = *ads;
    g.catalog = catalog->get<std::string>();
    if (const auto* phase = member("phase")) {
        if (!phase->is_number() || !std::isfinite(phase->get<double>()) || phase->get<double>() < 0 ||
            phase->get<double>() > 1) {
            error = "member \"phase\" is malformed";
            return std::nullopt;
        }
        g.phase = phase->get<double>();
    }
    int last = -1;
    for (const auto& tap : *input) {
        if (!tap.is_array() || tap.size() != 3 || !IsInt(tap[0]) || !tap[1].is_number() ||
            !tap[2].is_number() || tap[0].get<long long>() < last || tap[0].get<long long>() > INT32_MAX ||
            !std::isfinite(tap[1].get<double>()) || !std::isfinite(tap[2].get<double>())) {
            error = "member \"input\" holds a tap that is not [frame, x, y] in frame order";
            return std::nullopt;
        }
        last = tap[0].get<int>();
        g.input.push_back({last, tap[1].get<double>(), tap[2].get<double>()});
    }
    return g;
}

}  // namespace torqly
