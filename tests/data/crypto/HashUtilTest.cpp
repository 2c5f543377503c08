/*
 * Checks the MD5 and SHA-1 text digests against known values, then the shape of the output over
 * many inputs, and finally the failure path. That last path goes through a peer struct that passes
 * a digest name straight to GetHash.
 */
#include "data/crypto/HashUtil.h"

#include <gtest/gtest.h>

#include "core/Log.h"

namespace torqly {

struct HashUtilTestPeer {
    static std::string GetHash(std::string_view algorithm, std::string_view str) {
        return HashUtil::GetHash(algorithm, str);
    }
};

}  // namespace torqly

using torqly::HashUtil;

TEST(HashUtilTest, DigestsAreUpperCaseHexOfUtf8) {
    // A null digest means that the row does not check that algorithm.
    struct Case {
        const char* text;
        const char* md5;
        const char* sha1;
    };
    for (const Case& c : {
             Case{"", "D41D8CD98F00B204E9800998ECF8427E", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
             Case{"abc", "900150983CD24FB0D6963F7D28E17F72", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
             Case{"é", "66DDCD97CFDEABB2F6FB8A999B4BC76F", nullptr},
             Case{"日本語", nullptr, "C12140A0FFB4E56481B4FE0A7A25040C2EAFA9CA"},
         }) {
        if (c.md5) {
            EXPECT_EQ(HashUtil::GetMD5Hash(c.text), c.md5) << c.text;
        }
        if (c.sha1) {
            EXPECT_EQ(HashUtil::GetSHA1Hash(c.text), c.sha1) << c.text;
        }
    }
    for (int i = 0; i < 50; ++i) {
        std::string h = HashUtil::GetMD5Hash(std::to_string(i)) + HashUtil::GetSHA1Hash(std::to_string(i));
        // MD5 gives 16 bytes and SHA-1 gives 20, so 32 + 40 = 72 hex digits; a byte below 0x10
        // written without its leading zero would shorten the text.
        EXPECT_EQ(h.size(), 72u);
        EXPECT_EQ(h.find_first_not_of("0123456789ABCDEF"), std::string::npos) << h;
    }
}

TEST(HashUtilTest, FailureLogsAndGivesEmptyText) {
    engine::LogCapture log;
    EXPECT_EQ(torqly::HashUtilTestPeer::GetHash("NO-SUCH-DIGEST", "x"), "");
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, engine::LogLevel::Error);
    // rfind with position 0 is a prefix test, which leaves the rest of the message open.
    EXPECT_EQ(entries[0].message.rfind("[HashUtil] [GetHash] digest NO-SUCH-DIGEST is not available", 0), 0u)
        << entries[0].message;
}
