/*
 * Turns an optional JSON deploy file and the process environment into the values held by ID and
 * the desktop ad settings. Init puts the defaults back, picks the file path, hands the text to
 * ApplyText, and lets environment variables override single ID values last. One table of names and
 * addresses drives the file lookup, the overrides and the listing calls, so they agree on which
 * members exist. The ad settings and the source label live in one function-local static, used
 * without a lock.
 */
#include "config/DeployConfig.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "config/ID.h"

namespace torqly {
namespace {

struct Member {
    const char* name;
    std::string* value;
};

// Points straight at the ID strings, so writing through value changes what the rest of the program
// reads. A new ID member needs a row here, or a deploy file naming it is refused as unknown and
// its environment variable is ignored.
const std::vector<Member>& Members() {
    static const std::vector<Member> members = {
        {"APPLE_ID_", &ID::APPLE_ID_},
        {"ATTR_KEY_", &ID::ATTR_KEY_},
        {"CRASH_ID_", &ID::CRASH_ID_},
        {"PA_ID_D_", &ID::PA_ID_D_},
        {"PA_ID_R_", &ID::PA_ID_R_},
        {"PA_URL_", &ID::PA_URL_},
        {"VELMO_ANA_URL_", &ID::VELMO_ANA_URL_},
        {"VELMO_ANA_KEY_", &ID::VELMO_ANA_KEY_},
        {"VELMO_ANA_SECRET_", &ID::VELMO_ANA_SECRET_},
        {"MED_KEY_", &ID::MED_KEY_},
        {"MED_REWARD_", &ID::MED_REWARD_},
        {"MED_INTERSTITIAL_", &ID::MED_INTERSTITIAL_},
        {"URL_PRIVACY_", &ID::URL_PRIVACY_},
        {"CONTACTUS_EMAIL_", &ID::CONTACTUS_EMAIL_},
        {"URL_CFG_", &ID::URL_CFG_},
    };
    return members;
}

constexpr const char* kDesktopAds = "desktopAds";

struct State {
    DesktopAdsConfig desktopAds;
    std::string source = "defaults";
};

State& S() {
    static State state;
    return state;
}

const Member* FindMember(std::string_view name) {
    for (const Member& m : Members())
        if (name == m.name) return &m;
    return nullptr;
}

// Errors name the origin and the member, and say what was expected; never the value found.
std::string Err(std::string_view origin, std::string_view member, std::string_view what) {
    std::string e = "deploy file ";
    e += origin;
    e += ": member \"";
    e += member;
    e += "\" ";
    e += what;
    return e;
}

// Fills out member by member, so on false it may already hold some of the new numbers; ApplyText
// passes a local object and drops it then. Members absent from obj keep the values out came in
// with.
bool ReadDesktopAds(const nlohmann::json& obj, std::string_view origin, DesktopAdsConfig& out,
                    std::string& error) {
    if (!obj.is_object()) {
        error = Err(origin, kDesktopAds, "must be an object");
        return false;
    }
    struct Number {
        const char* name;
        float* field;
        float max;  // negative: no upper bound
    };
    const Number numbers[] = {
        {"initDelay", &out.initDelay, -1},
        {"loadDelay", &out.loadDelay, -1},
        {"fillRate", &out.fillRate, 1},
        {"loadFailureRate", &out.loadFailureRate, 1},
        {"displayFailureRate", &out.displayFailureRate, 1},
        {"countdownSeconds", &out.countdownSeconds, -1},
    };
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        std::string member = std::string(kDesktopAds) + "." + it.key();
        if (it.key() == "seed") {
            // JSON integers without a minus sign parse as unsigned, so -1 and 7.0 both fail the
            // first test. The range is checked on 64 bits before the cast, which would otherwise
            // wrap 4294967296 to 0.
            if (!it->is_number_unsigned() || it->get<std::uint64_t>() > 0xffffffffu) {
                error = Err(origin, member, "must be a whole number from 0 to 4294967295");
                return false;
            }
            out.seed = static_cast<std::uint32_t>(it->get<std::uint64_t>());
            continue;
        }
        const Number* n = nullptr;
        for (const Number& candidate : numbers)
            if (it.key() == candidate.name) n = &candidate;
        if (!n) {
            error = Err(origin, member, "is not known");
            return false;
        }
        if (!it->is_number()) {
            error = Err(origin, member, "must be a number");
            return false;
        }
        double v = it->get<double>();
        // A negative max switches off the upper test: fillRate 1.5 is refused against 1, while
        // loadDelay 1.5 passes with max -1.
        if (v < 0 || (n->max >= 0 && v > n->max)) {
            error = Err(origin, member, n->max >= 0 ? "must be between 0 and 1" : "must not be negative");
            return false;
        }
        *n->field = static_cast<float>(v);
    }
    return true;
}

std::optional<std::string> RealEnv(const std::string& name) {
    if (const char* v = std::getenv(name.c_str())) return std::string(v);
    return std::nullopt;
}

}  // namespace

bool DeployConfig::ApplyText(std::string_view text, std::string_view origin, std::string& error) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text it stopped at, which may be a secret.
        error = "deploy file " + std::string(origin) + ": not valid JSON (at byte " + std::to_string(e.byte) +
                ")";
        return false;
    }
    if (!doc.is_object()) {
        error = "deploy file " + std::string(origin) + ": must hold one JSON object";
        return false;
    }
    std::vector<std::pair<const Member*, std::string>> values;
    DesktopAdsConfig ads;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == kDesktopAds) {
            if (!ReadDesktopAds(*it, origin, ads, error)) return false;
            continue;
        }
        const Member* m = FindMember(it.key());
        if (!m) {
            error = Err(origin, it.key(), "is not known");
            return false;
        }
        if (!it->is_string()) {
            error = Err(origin, it.key(), "must be a string");
            return false;
        }
        values.emplace_back(m, it->get<std::string>());
    }
    // Nothing is applied until the whole file was accepted.
    for (auto& [m, v] : values)
        *m->value = std::move(v);
    // Replaces the ad settings as a whole: a text without desktopAds puts them back to their
    // defaults, while ID strings it does not name stay as they were.
    S().desktopAds = ads;
    return true;
}

bool DeployConfig::Init(const std::string& cliPath, std::string& error) {
    return Init(cliPath, RealEnv, error);
}

bool DeployConfig::Init(const std::string& cliPath, const EnvLookup& env, std::string& error) {
    ResetForTests();
    std::string path = cliPath;
    // A command-line path wins, and TORQLY_DEPLOY is then not even looked up. An empty variable
    // leaves the path empty and so means no file.
    if (path.empty())
        if (std::optional<std::string> fromEnv = env("TORQLY_DEPLOY")) path = *fromEnv;
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "deploy file " + path + ": cannot be read";
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (!ApplyText(text.str(), path, error)) {
            ResetForTests();
            return false;
        }
        S().source = path;
    }
    // Runs with or without a file, and after it, so the environment wins. Names keep their
    // trailing underscore, as in TORQLY_MED_KEY_. A variable set to empty text still counts as set
    // and empties the value.
    for (const Member& m : Members())
        if (std::optional<std::string> v = env(std::string("TORQLY_") + m.name)) *m.value = *v;
    return true;
}

const DesktopAdsConfig& DeployConfig::desktopAds() {
    return S().desktopAds;
}

const std::string& DeployConfig::source() {
    return S().source;
}

std::vector<std::string> DeployConfig::MemberNames() {
    std::vector<std::string> names;
    for (const Member& m : Members())
        names.emplace_back(m.name);
    return names;
}

// Same order as MemberNames, since both walk the table: index i in one belongs to index i in the
// other.
std::vector<std::string> DeployConfig::Values() {
    std::vector<std::string> values;
    for (const Member& m : Members())
        values.push_back(*m.value);
    return values;
}

void DeployConfig::ResetForTests() {
    ID::ResetToDefaults();
    S() = State{};
}

}  // namespace torqly
