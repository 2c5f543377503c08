/*
 * Wraps the platform cipher so that its CryptoError leaves as a DataError with an "[AES] " prefix.
 * The byte overloads do the work; the text overloads add Base64 around them, so the text form of
 * Decrypt takes what the text form of Encrypt returns. After Dispose, encrypting or decrypting
 * throws.
 */
#include "data/crypto/AES.h"

namespace torqly {
namespace {

platform::Bytes Copy(std::span<const std::uint8_t> s) {
    return platform::Bytes(s.begin(), s.end());
}
// Borrows the text's memory, so the view is valid just as long as that text.
std::span<const std::uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// Takes the characters' bytes as key and iv as they stand, with no decoding or stretching.
AES::AES(std::string_view key, std::string_view iv, CipherMode mode, PaddingMode padding)
    : AES(AsBytes(key), AsBytes(iv), mode, padding) {}

AES::AES(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv, CipherMode mode,
         PaddingMode padding) {
    try {
        _rm.emplace(Copy(key), Copy(iv), mode, padding);
    } catch (const platform::CryptoError& e) {
        throw DataError(std::string("[AES] ") + e.what());
    }
}

// Both directions fetch the cipher here, so a disposed object throws instead of dereferencing an
// empty optional.
platform::AesCipher& AES::Cipher() {
    if (!_rm) throw DataError("[AES] used after Dispose");
    return *_rm;
}

std::string AES::Encrypt(std::string_view text) {
    return platform::Base64Encode(Encrypt(AsBytes(text)));
}

platform::Bytes AES::Encrypt(std::span<const std::uint8_t> bytes) {
    try {
        return Cipher().Encrypt(bytes.data(), bytes.size());
    } catch (const platform::CryptoError& e) {
        throw DataError(std::string("[AES] ") + e.what());
    }
}

std::string AES::Decrypt(std::string_view base64StrToDecrypt) {
    std::optional<platform::Bytes> bytes = platform::Base64Decode(base64StrToDecrypt);
    if (!bytes) throw DataError("[AES] not Base64 text");
    return platform::ToString(Decrypt(*bytes));
}

platform::Bytes AES::Decrypt(std::span<const std::uint8_t> bytes) {
    try {
        return Cipher().Decrypt(bytes.data(), bytes.size());
    } catch (const platform::CryptoError& e) {
        throw DataError(std::string("[AES] ") + e.what());
    }
}

void AES::Dispose() {
    _rm.reset();
}

}  // namespace torqly
