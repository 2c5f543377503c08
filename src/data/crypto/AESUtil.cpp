/*
 * Keeps one lazily built cipher object for the process and forwards the text and byte calls to it.
 * The mutex covers only building and dropping that object; a reference from aes() is used outside
 * the lock and ends with Reset, so fetch it again afterwards.
 */
#include "data/crypto/AESUtil.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "data/crypto/AESSetting.h"
#include "data/crypto/HashUtil.h"

namespace torqly {
namespace {

struct State {
    std::mutex mutex;
    std::unique_ptr<AES> aes;
};

State& Shared() {
    static State state;
    return state;
}

// GetMD5Hash reports failure as "", which the size check turns into DataError; without it resize
// would pad the text with zero bytes. For "abc" the digest starts 900150983CD24FB0, so the result
// is "900150983cd24fb0": 16 bytes, the length of both an AES-128 key and a CBC IV.
std::string Derive(const std::string& phrase) {
    std::string hex = HashUtil::GetMD5Hash(phrase);
    if (hex.size() < 16) throw DataError("[AESUtil] key derivation failed");
    hex.resize(16);
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
    return hex;
}

}  // namespace

AES& AESUtil::aes() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!s.aes) {
        std::optional<AESSetting> setting = AESSetting::GetInstance();
        if (!setting) throw DataError("[AESUtil] the settings asset AES/AESKey is missing");
        std::string key = Derive(setting->PREFIX + setting->KEY);
        std::string iv = Derive(setting->PREFIX + setting->IV);
        // Assigned last, so an exception from the asset or from Derive leaves the pointer null and
        // the next call starts over.
        s.aes = std::make_unique<AES>(key, iv, CipherMode::CBC, PaddingMode::PKCS7);
    }
    return *s.aes;
}

void AESUtil::Reset() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.aes.reset();
}

std::string AESUtil::Encrypt(std::string_view text) {
    return aes().Encrypt(text);
}
platform::Bytes AESUtil::Encrypt(std::span<const std::uint8_t> bytes) {
    return aes().Encrypt(bytes);
}
std::string AESUtil::Decrypt(std::string_view base64Text) {
    return aes().Decrypt(base64Text);
}
platform::Bytes AESUtil::Decrypt(std::span<const std::uint8_t> bytes) {
    return aes().Decrypt(bytes);
}

}  // namespace torqly
