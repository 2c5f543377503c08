#include "platform/Codec.h"

#include <gtest/gtest.h>

using platform::Bytes;

TEST(CodecTest, Base64RoundTripsAndRejectsJunk) {
    for (std::string s : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        auto enc = platform::Base64Encode(platform::ToBytes(s));
        auto dec = platform::Base64Decode(enc);
        ASSERT_TRUE(dec) << s;
        EXPECT_EQ(platform::ToString(*dec), s);
    }
    EXPECT_EQ(platform::Base64Encode(platform::ToBytes("foobar")), "Zm9vYmFy");
    for (const char* bad : {"Zm9", "Zm9v!mFy", "Zg=a", "Z==="})
        EXPECT_FALSE(platform::Base64Decode(bad)) << bad;
    EXPECT_EQ(platform::ToString(*platform::Base64Decode("Zm9v\r\nYmFy")), "foobar");
}

TEST(CodecTest, GzipRoundTripsAndRejectsDamage) {
    Bytes text = platform::ToBytes(std::string(5000, 'a') + "tail");
    Bytes gz = platform::GzipCompress(text);
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1f);
    EXPECT_EQ(gz[1], 0x8b);
    EXPECT_EQ(platform::GzipDecompress(gz), text);

    Bytes truncated(gz.begin(), gz.end() - 5);
    EXPECT_FALSE(platform::GzipDecompress(truncated));
    Bytes badCrc = gz;
    badCrc[badCrc.size() - 6] ^= 0xff;
    EXPECT_FALSE(platform::GzipDecompress(badCrc));
    EXPECT_FALSE(platform::GzipDecompress(platform::ToBytes("not gzip at all, certainly")));
    EXPECT_FALSE(platform::GzipDecompress(gz.data(), gz.size(), 100));  // over the output limit
}
