#include "platform/Codec.h"

#include <gtest/gtest.h>

using platform::Bytes;

TEST(CodecTest, Base64RoundTripsAndRejectsJunk) {
    // Lengths 0 to 6 cover each remainder modulo 3: "f" needs two padding signs, "fo" one and
    // "foo" none.
    for (std::string s : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        auto enc = platform::Base64Encode(platform::ToBytes(s));
        auto dec = platform::Base64Decode(enc);
        ASSERT_TRUE(dec) << s;
        EXPECT_EQ(platform::ToString(*dec), s);
    }
    EXPECT_EQ(platform::Base64Encode(platform::ToBytes("foobar")), "Zm9vYmFy");
    // In order: a length that is no multiple of four, a character outside the alphabet, data after
    // padding, and too few bits for one byte.
    for (const char* bad : {"Zm9", "Zm9v!mFy", "Zg=a", "Z==="})
        EXPECT_FALSE(platform::Base64Decode(bad)) << bad;
    EXPECT_EQ(platform::ToString(*platform::Base64Decode("Zm9v\r\nYmFy")), "foobar");
}

TEST(CodecTest, Base64IntoAKeptTextReplacesWhatItHeld) {
    std::string text;
    for (std::string s : {"foobar", "f", "", "a longer input than any before it", "fo", ""}) {
        platform::Base64Encode(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), text);
        EXPECT_EQ(text, platform::Base64Encode(platform::ToBytes(s))) << s;
    }
}

TEST(CodecTest, GzipRoundTripsAndRejectsDamage) {
    Bytes text = platform::ToBytes(std::string(5000, 'a') + "tail");
    Bytes gz = platform::GzipCompress(text);
    // A 10-byte header and an 8-byte trailer are the least a gzip member can have.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1f);
    EXPECT_EQ(gz[1], 0x8b);
    EXPECT_EQ(platform::GzipDecompress(gz), text);

    Bytes truncated(gz.begin(), gz.end() - 5);
    EXPECT_FALSE(platform::GzipDecompress(truncated));
    Bytes badCrc = gz;
    // The trailer is four CRC bytes and then four length bytes, so the sixth byte from the end
    // belongs to the CRC.
    badCrc[badCrc.size() - 6] ^= 0xff;
    EXPECT_FALSE(platform::GzipDecompress(badCrc));
    EXPECT_FALSE(platform::GzipDecompress(platform::ToBytes("not gzip at all, certainly")));
    EXPECT_FALSE(platform::GzipDecompress(gz.data(), gz.size(), 100));  // over the output limit
}

TEST(CodecTest, GzipReadsEveryMemberAndRefusesTrailingBytes) {
    Bytes first = platform::GzipCompress(platform::ToBytes("first|"));
    Bytes second = platform::GzipCompress(platform::ToBytes(std::string(40000, 'b')));
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    auto joined = platform::GzipDecompress(both);
    ASSERT_TRUE(joined);
    EXPECT_EQ(platform::ToString(*joined), "first|" + std::string(40000, 'b'));

    struct Case {
        const char* what;
        Bytes tail;
    };
    const Case cases[] = {
        {"garbage", platform::ToBytes("junk")},
        {"one zero byte", Bytes{0}},
        {"a lone magic byte", Bytes{0x1f}},
        {"a truncated second member", Bytes(second.begin(), second.begin() + 12)},
    };
    for (const auto& c : cases) {
        // Each tail follows a whole member, so returning just "first|" would be wrong.
        Bytes damaged = first;
        damaged.insert(damaged.end(), c.tail.begin(), c.tail.end());
        EXPECT_FALSE(platform::GzipDecompress(damaged)) << c.what;
    }
    // The output limit counts every member.
    EXPECT_FALSE(platform::GzipDecompress(both.data(), both.size(), 30000));
}
