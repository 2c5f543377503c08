/*
 * Checks that a deep copy of a record equals its source in the stored fields yet owns its nested
 * data, and that asking for another class gives an empty result.
 */
#include "data/serialization/DeepClone.h"

#include <gtest/gtest.h>

#include "data/records/CountInfo.h"
#include "data/records/ResUpInfo.h"

using namespace torqly;

TEST(DeepCloneTest, RecordCopiesShareNothing) {
    ResUpInfo original;
    original.cfg.emplace();
    original.cfg->version = 7;
    original.cfg->url_floor = std::vector<std::string>{"a", "b"};
    auto copy = quorin::PrototypeDeep::DeepCln<ResUpInfo>(original);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(SerializeUtil::StoredEquals(*copy, original));
    // The copy's list grows to three entries while the original keeps two.
    copy->cfg->url_floor->push_back("c");
    EXPECT_EQ(original.cfg->url_floor->size(), 2u);
    // A copy read as another class is absent, not a bad cast.
    EXPECT_FALSE((quorin::PrototypeDeep::DeepCln<CountInfo>(original)));
}
