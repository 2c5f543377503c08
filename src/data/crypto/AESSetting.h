#pragma once
// The AES settings asset: a prefix and the key and IV phrases that AESUtil derives its key and IV
// from. Deployment data: the asset "AES/AESKey" ships with harmless values and a deployment
// replaces it. JSON members "PREFIX", "KEY", "IV" (texts); a missing member keeps its default.

#include <optional>
#include <string>
#include <string_view>

namespace torqly {

class AESSetting {
public:
    static constexpr std::string_view SETTING_PATH = "Assets/__Quorin/Resources/AES/";
    static constexpr std::string_view SETTING_NAME = "AESKey";
    static constexpr std::string_view SETTING_FILE_PATH = "Assets/__Quorin/Resources/AES/AESKey.asset";
    static constexpr std::string_view RESOURCE_PATH = "AES/AESKey";
    static constexpr std::string_view DEFAULT_PREFIX = "qrn4";

    std::string PREFIX{DEFAULT_PREFIX};
    std::string KEY;
    std::string IV;

    // A fresh load of the asset on every call; nullopt (with the resource store's error line, or one
    // naming the bad member) when it is missing or malformed.
    static std::optional<AESSetting> GetInstance();
};

}  // namespace torqly
