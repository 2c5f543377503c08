#include "engine/render/LazyLibrary.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LazyLibraryTest, AMissingLibraryOrSymbolFailsWithItsNameAndWhatIsOff) {
    engine::LazyLibrary missing("libtorqly-absent.so.0", "the test feature is off");
    EXPECT_TRUE(missing.usable());  // nothing tried yet
    EXPECT_EQ(missing.Symbol("anything"), nullptr);
    EXPECT_FALSE(missing.usable());
    std::string error = SDL_GetError();
    EXPECT_NE(error.find("libtorqly-absent.so.0 is not available"), std::string::npos) << error;
    EXPECT_NE(error.find("the test feature is off"), std::string::npos) << error;
    SDL_ClearError();
    EXPECT_EQ(missing.Symbol("anything"), nullptr);  // every later call fails the same way
    EXPECT_NE(std::string(SDL_GetError()).find("libtorqly-absent.so.0"), std::string::npos);

    engine::LazyLibrary zlib("libz.so.1", "compression is off");
    using Version = const char*();
    Version* version = zlib.Get<Version>("zlibVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version()[0], '1');
    SDL_ClearError();
    EXPECT_EQ(zlib.Symbol("torqly_no_such_function"), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("no torqly_no_such_function"), std::string::npos);
    EXPECT_TRUE(zlib.usable());
}

}  // namespace
