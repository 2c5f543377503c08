#pragma once
// Digests and AES over OpenSSL's EVP interface. Failures inside the library (an algorithm that
// the loaded providers refuse, a wrong key size, bad padding) raise CryptoError with its reason.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/Codec.h"

namespace platform {

class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The digest named as OpenSSL names it ("MD5", "SHA1", "SHA256"...).
Bytes Digest(std::string_view algorithm, const std::uint8_t* data, std::size_t size);
inline Bytes Md5(std::string_view text) {
    return Digest("MD5", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
inline Bytes Sha1(std::string_view text) {
    return Digest("SHA1", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

enum class CipherMode {
    CBC,  // chained blocks with an IV
    ECB,  // independent blocks; the IV is ignored
};

enum class CipherPadding {
    PKCS7,  // always pads, 1 to 16 bytes
    None,   // input must be a whole number of blocks
};

// AES (Rijndael with 128-bit blocks) with a key of 16, 24 or 32 bytes and a fixed IV. Each Encrypt or
// Decrypt is one complete operation with that IV. The two cipher contexts are made once and reused,
// so one instance is not for concurrent use.
class AesCipher {
public:
    AesCipher(const Bytes& key, const Bytes& iv, CipherMode mode, CipherPadding padding);
    ~AesCipher();
    AesCipher(AesCipher&&) noexcept;
    AesCipher& operator=(AesCipher&&) noexcept;

    Bytes Encrypt(const std::uint8_t* data, std::size_t size);
    Bytes Decrypt(const std::uint8_t* data, std::size_t size);
    Bytes Encrypt(const Bytes& bytes) { return Encrypt(bytes.data(), bytes.size()); }
    Bytes Decrypt(const Bytes& bytes) { return Decrypt(bytes.data(), bytes.size()); }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
