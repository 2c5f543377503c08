/*
 * Checks compression round trips, the strict header test that recognises this program's own gzip
 * data, and the errors for bad input. Recognition and decompression are separate: a valid stream
 * may fail the first and still pass the second.
 */
#include "data/serialization/GZipUtil.h"

#include <gtest/gtest.h>

using torqly::Bytes;
using torqly::GZipUtil;

TEST(GZipUtilTest, CompressWritesTheRecognisedHeaderAndRoundTrips) {
    Bytes text = platform::ToBytes(R"([{"id":1,"glass":[]}])");
    Bytes gz = GZipUtil::Compress(text);
    EXPECT_TRUE(GZipUtil::IsGZipData(gz));
    EXPECT_EQ(GZipUtil::Decompress(gz), text);
    Bytes empty = GZipUtil::Compress(Bytes{});
    EXPECT_TRUE(GZipUtil::IsGZipData(empty));
    EXPECT_EQ(GZipUtil::Decompress(empty), Bytes{});
}

TEST(GZipUtilTest, IsGZipDataLooksAtExactlyTheEightHeaderBytes) {
    // In gzip, 1F 8B is the signature, 08 means deflate, the next byte holds the flags and the
    // last four the modification time.
    Bytes header = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_TRUE(GZipUtil::IsGZipData(header));
    EXPECT_FALSE(GZipUtil::IsGZipData(Bytes(header.begin(), header.end() - 1)));  // 7 bytes
    EXPECT_FALSE(GZipUtil::IsGZipData({}));
    for (std::size_t i = 0; i < header.size(); ++i) {
        Bytes other = header;
        other[i] ^= 0x01;  // flags, a modification time, another method...
        EXPECT_FALSE(GZipUtil::IsGZipData(other)) << i;
    }
    // A stream with a modification time is not recognised, though it still decompresses.
    Bytes gz = GZipUtil::Compress(platform::ToBytes("hello"));
    // Byte 4 is the first of the modification time; changing it leaves the compressed data intact.
    gz[4] = 0x5e;
    EXPECT_FALSE(GZipUtil::IsGZipData(gz));
    EXPECT_EQ(platform::ToString(GZipUtil::Decompress(gz)), "hello");
}

TEST(GZipUtilTest, DecompressRaisesOnNonGzip) {
    EXPECT_THROW(GZipUtil::Decompress(platform::ToBytes("plain text, no gzip here")), torqly::DataError);
    EXPECT_THROW(GZipUtil::Decompress(Bytes{}), torqly::DataError);
    Bytes gz = GZipUtil::Compress(platform::ToBytes(std::string(1000, 'z')));
    // A gzip stream ends with a four-byte length, so this cut leaves all compressed data in place
    // and must still be refused.
    EXPECT_THROW(GZipUtil::Decompress(Bytes(gz.begin(), gz.end() - 4)), torqly::DataError);
}
