#include "config/DeployConfig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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
// A deploy file is a few hundred bytes; anything near this is no deploy file.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
// Delays and the close countdown of an ad: an hour is far beyond any sensible setting.
constexpr double kMaxSeconds = 3600;
// These addresses receive the signing key and signed forms: plain http only on this machine.
constexpr const char* kSecureMembers[] = {"PA_URL_", "VELMO_ANA_URL_"};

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

bool ReadDesktopAds(const nlohmann::json& obj, std::string_view origin, DesktopAdsConfig& out,
                    std::string& error) {
    if (!obj.is_object()) {
        error = Err(origin, kDesktopAds, "must be an object");
        return false;
    }
    struct Number {
        const char* name;
        float* field;
        double max;
    };
    const Number numbers[] = {
        {"initDelay", &out.initDelay, kMaxSeconds},
        {"loadDelay", &out.loadDelay, kMaxSeconds},
        {"fillRate", &out.fillRate, 1},
        {"loadFailureRate", &out.loadFailureRate, 1},
        {"displayFailureRate", &out.displayFailureRate, 1},
        {"countdownSeconds", &out.countdownSeconds, kMaxSeconds},
    };
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        std::string member = std::string(kDesktopAds) + "." + it.key();
        if (it.key() == "seed") {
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
        if (!(v >= 0 && v <= n->max)) {
            error = Err(origin, member,
                        n->max == 1 ? "must be between 0 and 1" : "must be between 0 and 3600 seconds");
            return false;
        }
        *n->field = static_cast<float>(v);
    }
    return true;
}

bool IsLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host == "localhost" || host == "localhost.") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        in6_addr v6{};
        std::string inner = host.substr(1, host.size() - 2);
        return inet_pton(AF_INET6, inner.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

// Plain http to anywhere but this machine.
bool IsPlainRemoteHttp(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    std::string_view rest = url.substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    std::string_view host = rest;
    if (host.starts_with('[')) {
        host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return !IsLoopbackHost(std::string(host));
}

bool IsSecureMember(std::string_view name) {
    for (const char* secure : kSecureMembers)
        if (name == secure) return true;
    return false;
}

// The first secure-only member that names a plain remote http address, or nullptr.
const char* InsecureMember() {
    for (const char* name : kSecureMembers)
        if (IsPlainRemoteHttp(*FindMember(name)->value)) return name;
    return nullptr;
}

// The whole of a small regular file; false with `why` set otherwise. Never blocks on a FIFO and
// never reads more than the cap plus one byte.
bool ReadDeployFile(const std::string& path, std::string& text, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "is not a regular file";
        return false;
    }
    text.clear();
    char chunk[65536];
    while (text.size() <= kMaxFileBytes) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text.size() > kMaxFileBytes) {
        why = "is larger than 1 MiB";
        return false;
    }
    return true;
}

std::optional<std::string> RealEnv(const std::string& name) {
    if (const char* v = std::getenv(name.c_str())) return std::string(v);
    return std::nullopt;
}

}  // namespace

bool DeployConfig::ApplyText(std::string_view text, std::string_view origin, std::string& error) {
    // The parser stops at a NUL as at the end: what follows one would pass unread.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = "deploy file " + std::string(origin) + ": not valid JSON (a NUL byte at byte " +
                std::to_string(nul + 1) + ")";
        return false;
    }
    // The member being read, so that any parser error can name it.
    std::vector<std::string> path;
    auto track = [&path](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start || event == Event::array_start) path.emplace_back();
        if ((event == Event::object_end || event == Event::array_end) && !path.empty()) path.pop_back();
        if (event == Event::key && !path.empty() && parsed.is_string())
            path.back() = parsed.get<std::string>();
        return true;
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text, track);
    } catch (const nlohmann::json::exception& e) {
        // Never the parser's own message: it quotes the text it stopped at, which may be a secret.
        std::string member;
        for (const std::string& key : path) {
            if (key.empty()) continue;
            if (!member.empty()) member += '.';
            member += key;
        }
        std::string what = dynamic_cast<const nlohmann::json::out_of_range*>(&e) ? "a number out of range"
                                                                                 : "not valid JSON";
        if (const auto* p = dynamic_cast<const nlohmann::json::parse_error*>(&e); p && p->byte > 0)
            what += " (at byte " + std::to_string(p->byte) + ")";
        error = member.empty() ? "deploy file " + std::string(origin) + ": " + what
                               : Err(origin, member, "holds " + what);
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
    for (const auto& [m, v] : values) {
        if (IsSecureMember(m->name) && IsPlainRemoteHttp(v)) {
            error = Err(origin, m->name, "must be an https address (plain http only to this machine)");
            return false;
        }
    }
    // Nothing is applied until the whole file was accepted.
    for (auto& [m, v] : values)
        *m->value = std::move(v);
    S().desktopAds = ads;
    return true;
}

bool DeployConfig::Init(const std::string& cliPath, std::string& error) {
    return Init(cliPath, RealEnv, error);
}

bool DeployConfig::Init(const std::string& cliPath, const EnvLookup& env, std::string& error) {
    ResetForTests();
    std::string path = cliPath;
    if (path.empty())
        if (std::optional<std::string> fromEnv = env("TORQLY_DEPLOY")) path = *fromEnv;
    if (!path.empty()) {
        std::string text, why;
        if (!ReadDeployFile(path, text, why)) {
            error = "deploy file " + path + ": " + why;
            return false;
        }
        if (!ApplyText(text, path, error)) {
            ResetForTests();
            return false;
        }
        S().source = path;
    }
    for (const Member& m : Members())
        if (std::optional<std::string> v = env(std::string("TORQLY_") + m.name)) *m.value = *v;
    if (const char* name = InsecureMember()) {
        error = std::string("deployment member \"") + name +
                "\" must be an https address (plain http only to this machine)";
        ResetForTests();
        return false;
    }
    return true;
}

const DesktopAdsConfig& DeployConfig::desktopAds() {
    return S().desktopAds;
}

nlohmann::ordered_json DeployConfig::DesktopAdsJson(const DesktopAdsConfig& ads) {
    nlohmann::ordered_json out;
    if (ads.seed) out["seed"] = *ads.seed;
    out["initDelay"] = ads.initDelay;
    out["loadDelay"] = ads.loadDelay;
    out["fillRate"] = ads.fillRate;
    out["loadFailureRate"] = ads.loadFailureRate;
    out["displayFailureRate"] = ads.displayFailureRate;
    out["countdownSeconds"] = ads.countdownSeconds;
    return out;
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

std::vector<std::string> DeployConfig::SecretValues() {
    return {ID::ATTR_KEY_, ID::VELMO_ANA_KEY_, ID::VELMO_ANA_SECRET_, ID::MED_KEY_};
}

void DeployConfig::ResetForTests() {
    ID::ResetToDefaults();
    S() = State{};
}

}  // namespace torqly
