/*
 * Checks text encryption in two ways: with a key and IV given directly, and through the static
 * AESUtil, which takes its key material from a JSON asset below the resource root. The fixture
 * points that shared root at a temporary directory and resets AESUtil before and after each test,
 * so each test decides whether an asset exists at the first use. Both ways must give the same
 * ciphertext for the same text, which ties the derived key and IV to the directly given pair.
 */
#include "data/crypto/AESUtil.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/Log.h"
#include "data/crypto/AESSetting.h"
#include "engine/Resources.h"
#include "support/TempDir.h"

using namespace torqly;

namespace {

// A resource root of its own with the given AES asset (or none), restored afterwards.
class AESUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        _oldRoot = engine::Resources::Root();
        engine::Resources::SetRoot(_dir.path());
        AESUtil::Reset();
    }
    void TearDown() override {
        AESUtil::Reset();
        engine::Resources::SetRoot(_oldRoot);
    }
    void WriteAsset(const std::string& json) {
        std::filesystem::create_directories(_dir.path() / "AES");
        std::ofstream(_dir.path() / "AES" / "AESKey.json") << json;
    }

private:
    testsupport::TempDir _dir;
    std::filesystem::path _oldRoot;
};

}  // namespace

TEST(AESTest, TextFormsAreUtf8AndBase64) {
    AES aes("6a0e17bb660b3760", "c29a0079c44e1abe", CipherMode::CBC, PaddingMode::PKCS7);
    // The text is 7 ASCII bytes plus two characters of 3 bytes each, 13 in all; PKCS7 fills it to
    // one 16-byte block, which is 24 Base64 characters.
    EXPECT_EQ(aes.Encrypt("Hello, 世界"), "Q20rzanZD4UswlQYdoHOAA==");  // openssl enc -aes-128-cbc
    EXPECT_EQ(aes.Decrypt("Q20rzanZD4UswlQYdoHOAA=="), "Hello, 世界");
    // PKCS7 pads even an empty text to a whole block, so there is still a ciphertext to decrypt.
    EXPECT_EQ(aes.Decrypt(aes.Encrypt("")), "");
    EXPECT_THROW(aes.Decrypt("not base64!"), DataError);
    EXPECT_THROW(aes.Decrypt("AAAA"), DataError);  // three bytes: not a block
    aes.Dispose();
    EXPECT_TRUE(aes.disposed());
    EXPECT_THROW(aes.Encrypt("x"), DataError);
    EXPECT_THROW(AES("short", "c29a0079c44e1abe", CipherMode::CBC, PaddingMode::PKCS7), DataError);
}

TEST_F(AESUtilTest, AESUtilDerivesKeyAndIvFromTheAsset) {
    WriteAsset(R"({"PREFIX": "abcd", "KEY": "secret", "IV": "vector"})");
    // key = "6a0e17bb660b3760" (MD5("abcdsecret") cut to 16, lower case), iv = "c29a0079c44e1abe".
    EXPECT_EQ(AESUtil::Encrypt("Hello, 世界"), "Q20rzanZD4UswlQYdoHOAA==");
    EXPECT_EQ(AESUtil::Decrypt("Q20rzanZD4UswlQYdoHOAA=="), "Hello, 世界");
    // The byte 250 cannot occur in UTF-8, so this round trip holds only if the bytes overload
    // never treats its data as text.
    Bytes data = {0, 1, 2, 250};
    EXPECT_EQ(AESUtil::Decrypt(AESUtil::Encrypt(data)), data);
}

TEST_F(AESUtilTest, AESSettingDefaultsAndFailures) {
    {
        engine::LogCapture log;
        EXPECT_FALSE(AESSetting::GetInstance());
        EXPECT_THROW(AESUtil::Encrypt("x"), DataError);  // no asset: the first use fails
    }
    WriteAsset(R"({"KEY": "k"})");
    auto setting = AESSetting::GetInstance();
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->PREFIX, AESSetting::DEFAULT_PREFIX);
    EXPECT_EQ(setting->PREFIX.size(), 4u);
    EXPECT_EQ(setting->KEY, "k");
    EXPECT_EQ(setting->IV, "");
    // The failed first use above must not stick: once the asset exists, the same call works
    // without a Reset.
    EXPECT_NO_THROW(AESUtil::Encrypt("now it works"));

    WriteAsset(R"({"KEY": 5})");
    engine::LogCapture log;
    EXPECT_FALSE(AESSetting::GetInstance());
    EXPECT_TRUE(log.Contains("[AESSetting] AES/AESKey: KEY is not a text"));
}

// Runs without the fixture, so the resource root is not redirected to a temporary directory.
TEST(AESSettingTest, ShippedAssetLoads) {
    auto setting = AESSetting::GetInstance();
    ASSERT_TRUE(setting);
    EXPECT_FALSE(setting->KEY.empty());
    EXPECT_EQ(AESSetting::SETTING_FILE_PATH,
              std::string(AESSetting::SETTING_PATH) + std::string(AESSetting::SETTING_NAME) + ".asset");
}
