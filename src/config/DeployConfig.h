#pragma once
// The deployment configuration: one JSON object whose members are the ID constant names plus a
// "desktopAds" object for the desktop ad SDK. Found through --deploy FILE, else the environment
// variable TORQLY_DEPLOY, else the compiled-in defaults; TORQLY_<NAME> in the environment then
// overrides one ID value (for secrets kept out of files).
//
// Only a regular file of at most 1 MiB is read. A file that cannot be read or parsed (any parser
// error, a number out of range included), a member of the wrong type, an unknown member, a
// desktopAds number out of its range and a plain http:// address for PA_URL_ or VELMO_ANA_URL_ to
// a host other than this machine's loopback (they carry the key and signed forms) are refused
// with an error that names the member, never its value; nothing is applied then.
// Class-wide; main thread, at start-up.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace torqly {

// The desktop ad SDK's behaviour. Defaults make ads available a second or two after start.
struct DesktopAdsConfig {
    float initDelay = 1.0f;             // 0..3600 s from start to the SDK being initialised
    float loadDelay = 0.8f;             // 0..3600 s from a load request to its outcome
    float fillRate = 0.9f;              // 0..1: share of loads that bring an ad
    float loadFailureRate = 0.05f;      // 0..1: share of loads that fail with a network error
    float displayFailureRate = 0.0f;    // 0..1: share of shows that fail to display
    float countdownSeconds = 5.0f;      // 0..3600 s until the ad card's close button appears
    std::optional<std::uint32_t> seed;  // of the SDK's random draws; absent: one per run
};

class DeployConfig {
public:
    // Reads one environment variable; nothing when it is not set.
    using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

    // cliPath: the --deploy argument (empty: none). False with `error` set when refused; the
    // defaults stay in place then.
    static bool Init(const std::string& cliPath, std::string& error);
    static bool Init(const std::string& cliPath, const EnvLookup& env, std::string& error);
    // Applies a deploy file's text over the defaults; origin names it in errors.
    static bool ApplyText(std::string_view text, std::string_view origin, std::string& error);

    static const DesktopAdsConfig& desktopAds();
    // The "desktopAds" object of these values, as a deploy file and a game log line write it (the seed
    // first, when there is one).
    static nlohmann::ordered_json DesktopAdsJson(const DesktopAdsConfig& ads);
    // Where the values came from: "defaults" or the file's path (never a value).
    static const std::string& source();
    // The ID members a deploy file may name, in declaration order.
    static std::vector<std::string> MemberNames();
    // The configured values of the keys and the signing secret (ATTR_KEY_, VELMO_ANA_KEY_,
    // VELMO_ANA_SECRET_, MED_KEY_): what must never be written anywhere. Never printed.
    static std::vector<std::string> SecretValues();

    // Defaults again; for tests.
    static void ResetForTests();
};

}  // namespace torqly
