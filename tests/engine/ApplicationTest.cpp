/*
 * Checks the rules for the data folder name and the fallback of the product name.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

TEST(ApplicationTest, DataFolderNameIsOnePathComponent) {
    // Empty names, the dot entries and names with a slash are refused, while a space is fine.
    for (const char* bad : {"", ".", "..", "a/b", "/abs"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Application::SetDataFolderName(bad), std::invalid_argument);
    }
    EXPECT_NO_THROW(Application::SetDataFolderName("Game Data"));
}

TEST(ApplicationTest, ProductNameIsTheGamesOnceSet) {
    EXPECT_FALSE(Application::productName().empty()) << "the executable's name until then";
    Application::SetProductName("Sample");
    EXPECT_EQ(Application::productName(), "Sample");
    // An empty name brings the executable's name back.
    Application::SetProductName("");
    EXPECT_EQ(Application::productName(), "torqly_engine_tests");
}

}  // namespace
}  // namespace engine
