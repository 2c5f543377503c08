/*
 * Compares digests and AES output with published answers and checks the form and uniqueness of
 * generated UUIDs. Unknown digest names, wrong key or IV sizes, partial blocks and broken padding
 * must all raise CryptoError. The CBC test runs one key, IV and plaintext without padding first
 * and then with it, so the two results can be compared.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/Uuid.h"

using platform::Bytes;

namespace {

// Turns two hex digits into one byte. An odd last digit is dropped without notice, and std::stoi
// throws if a pair does not start with a hex digit.
Bytes Hex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

}  // namespace

TEST(CryptoTest, DigestsMatchKnownAnswers) {
    EXPECT_EQ(platform::Md5(""), Hex("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(platform::Md5("The quick brown fox jumps over the lazy dog"),
              Hex("9e107d9d372bb6826bd81d3542a419d6"));
    EXPECT_EQ(platform::Sha1("abc"), Hex("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(platform::Sha1(""), Hex("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_THROW(platform::Digest("NO-SUCH-DIGEST", nullptr, 0), platform::CryptoError);
}

TEST(CryptoTest, AesCbcMatchesNistVectorsAndPads) {
    // NIST SP 800-38A F.2.1 / F.2.2, CBC-AES128.
    Bytes key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    Bytes iv = Hex("000102030405060708090a0b0c0d0e0f");
    Bytes plain =
        Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    Bytes cipher =
        Hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
            "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    platform::AesCipher raw(key, iv, platform::CipherMode::CBC, platform::CipherPadding::None);
    EXPECT_EQ(raw.Encrypt(plain), cipher);
    EXPECT_EQ(raw.Encrypt(plain), cipher);  // every call starts again from the IV
    EXPECT_EQ(raw.Decrypt(cipher), plain);
    EXPECT_THROW(raw.Encrypt(Hex("00")), platform::CryptoError);  // not a whole block

    platform::AesCipher padded(key, iv, platform::CipherMode::CBC, platform::CipherPadding::PKCS7);
    Bytes withPad = padded.Encrypt(plain);
    // PKCS7 always adds at least one byte, so 64 bytes that already fill four blocks grow to 80.
    ASSERT_EQ(withPad.size(), plain.size() + 16);  // a whole block of padding
    // A CBC block depends on itself and the blocks before it, so padding at the end leaves the
    // first four unchanged.
    EXPECT_TRUE(std::equal(cipher.begin(), cipher.end(), withPad.begin()));
    EXPECT_EQ(padded.Decrypt(withPad), plain);
    EXPECT_EQ(padded.Encrypt(Bytes{}).size(), 16u);
    EXPECT_EQ(padded.Decrypt(padded.Encrypt(Bytes{})), Bytes{});

    Bytes damaged = withPad;
    // Changing one byte of the last cipher block scrambles that whole block on decryption, and
    // here it holds nothing but padding. Key and input are fixed, so the outcome is the same in
    // each run.
    damaged.back() ^= 0x55;
    EXPECT_THROW(padded.Decrypt(damaged), platform::CryptoError);
    EXPECT_THROW(padded.Decrypt(Bytes(withPad.begin(), withPad.end() - 1)), platform::CryptoError);
}

TEST(CryptoTest, AesRefusesBadKeysAndIvs) {
    using platform::CipherMode, platform::CipherPadding;
    // AES keys have 16, 24 or 32 bytes and a CBC IV has 16; each refused case breaks one of these
    // sizes and keeps the other right.
    EXPECT_THROW(platform::AesCipher(Bytes(15), Bytes(16), CipherMode::CBC, CipherPadding::PKCS7),
                 platform::CryptoError);
    EXPECT_THROW(platform::AesCipher(Bytes(16), Bytes(8), CipherMode::CBC, CipherPadding::PKCS7),
                 platform::CryptoError);
    EXPECT_NO_THROW(platform::AesCipher(Bytes(32), Bytes(16), CipherMode::CBC, CipherPadding::PKCS7));
    // F.1.1 ECB-AES128, first block; the IV is not needed.
    platform::AesCipher ecb(Hex("2b7e151628aed2a6abf7158809cf4f3c"), {}, CipherMode::ECB,
                            CipherPadding::None);
    EXPECT_EQ(ecb.Encrypt(Hex("6bc1bee22e409f96e93d7e117393172a")), Hex("3ad77bb40d7a3660a89ecaf32466ef97"));
}

TEST(CryptoTest, UuidsAreRandomLowerCaseVersion4) {
    // The fixed 4 is the version digit, and [89ab] holds the two variant bits.
    std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string id = platform::NewUuid();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}
