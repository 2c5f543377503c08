/*
 * Computes digests and runs AES through OpenSSL objects held in owning pointers, so they are freed
 * also when an exception leaves. The AesCipher constructor checks the sizes, fetches the cipher
 * and loads the key into one context for each direction; Encrypt and Decrypt then both go through
 * Impl::Run on their own context. OpenSSL failures end in Fail, which throws CryptoError.
 */
#include "platform/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <string>

namespace platform {
namespace {

[[noreturn]] void Fail(std::string_view what) {
    std::string text(what);
    // The oldest queued error supplies the reason; clearing the rest afterwards keeps it from
    // turning up in a later, unrelated failure.
    unsigned long code = ERR_get_error();
    if (code != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        text += ": ";
        text += reason;
    }
    ERR_clear_error();
    throw CryptoError(text);
}

struct MdDeleter {
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct CipherDeleter {
    void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// Null for a key size AES does not have; the constructor turns that into an exception before any
// OpenSSL call.
const char* CipherName(std::size_t keySize, CipherMode mode) {
    bool cbc = mode == CipherMode::CBC;
    switch (keySize) {
        case 16:
            return cbc ? "AES-128-CBC" : "AES-128-ECB";
        case 24:
            return cbc ? "AES-192-CBC" : "AES-192-ECB";
        case 32:
            return cbc ? "AES-256-CBC" : "AES-256-ECB";
        default:
            return nullptr;
    }
}

}  // namespace

Bytes Digest(std::string_view algorithm, const std::uint8_t* data, std::size_t size) {
    std::string name(algorithm);
    std::unique_ptr<EVP_MD, MdDeleter> md(EVP_MD_fetch(nullptr, name.c_str(), nullptr));
    if (!md) Fail("digest " + name + " is not available");
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    Bytes out(static_cast<std::size_t>(EVP_MD_get_size(md.get())));
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex2(ctx.get(), md.get(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data, size) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1)
        Fail("digest " + name + " failed");
    out.resize(length);
    return out;
}

// Both contexts keep the key given to them in the constructor, so Run passes neither cipher nor
// key. The iv stays empty for ECB, and OpenSSL then gets a null IV.
struct AesCipher::Impl {
    std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher;
    CipherCtx enc;
    CipherCtx dec;
    Bytes iv;
    bool pad = true;

    Bytes Run(EVP_CIPHER_CTX* ctx, bool encrypt, const std::uint8_t* data, std::size_t size) {
        // Re-initialising with the same key and the original IV makes each call independent.
        if (EVP_CipherInit_ex2(ctx, nullptr, nullptr, iv.empty() ? nullptr : iv.data(), encrypt ? 1 : 0,
                               nullptr) != 1)
            Fail("cipher reset failed");
        EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0);
        // EVP lengths are int, so size and the padded output must both fit.
        if (size > static_cast<std::size_t>(INT32_MAX) - 32) throw CryptoError("cipher input too large");
        // PKCS7 adds 1 to 16 bytes: 16 bytes of input encrypt to 32, within the 48 reserved here.
        Bytes out(size + 32);
        int n = 0;
        int tail = 0;
        if (EVP_CipherUpdate(ctx, out.data(), &n, data, static_cast<int>(size)) != 1)
            Fail(encrypt ? "encryption failed" : "decryption failed");
        // The final call writes the last block behind the n bytes already out; when decrypting
        // with padding it is also where bad padding shows up.
        if (EVP_CipherFinal_ex(ctx, out.data() + n, &tail) != 1)
            Fail(encrypt ? "encryption failed (input is not a whole number of blocks)"
                         : "decryption failed (bad padding or length)");
        out.resize(static_cast<std::size_t>(n + tail));
        return out;
    }
};

AesCipher::AesCipher(const Bytes& key, const Bytes& iv, CipherMode mode, CipherPadding padding)
    : _impl(std::make_unique<Impl>()) {
    const char* name = CipherName(key.size(), mode);
    if (!name) throw CryptoError("AES key must be 16, 24 or 32 bytes, not " + std::to_string(key.size()));
    if (mode == CipherMode::CBC && iv.size() != 16)
        throw CryptoError("AES-CBC needs a 16-byte IV, not " + std::to_string(iv.size()));
    _impl->cipher.reset(EVP_CIPHER_fetch(nullptr, name, nullptr));
    if (!_impl->cipher) Fail(std::string("cipher ") + name + " is not available");
    if (mode == CipherMode::CBC) _impl->iv = iv;
    _impl->pad = padding == CipherPadding::PKCS7;
    _impl->enc.reset(EVP_CIPHER_CTX_new());
    _impl->dec.reset(EVP_CIPHER_CTX_new());
    const std::uint8_t* ivp = _impl->iv.empty() ? nullptr : _impl->iv.data();
    if (!_impl->enc || !_impl->dec ||
        EVP_CipherInit_ex2(_impl->enc.get(), _impl->cipher.get(), key.data(), ivp, 1, nullptr) != 1 ||
        EVP_CipherInit_ex2(_impl->dec.get(), _impl->cipher.get(), key.data(), ivp, 0, nullptr) != 1)
        Fail("cipher set-up failed");
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
AesCipher::~AesCipher() = default;
// The moved-from cipher is left without an Impl and must be assigned again before Encrypt or
// Decrypt.
AesCipher::AesCipher(AesCipher&&) noexcept = default;
AesCipher& AesCipher::operator=(AesCipher&&) noexcept = default;

Bytes AesCipher::Encrypt(const std::uint8_t* data, std::size_t size) {
    return _impl->Run(_impl->enc.get(), true, data, size);
}

Bytes AesCipher::Decrypt(const std::uint8_t* data, std::size_t size) {
    return _impl->Run(_impl->dec.get(), false, data, size);
}

}  // namespace platform
