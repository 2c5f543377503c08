/*
 * Checks that floor numbers map to ten repeating layer names, and that the layer plan gives the
 * expected order and collision pairs once physics has set it up.
 */
#include "config/LayerName.h"

#include <gtest/gtest.h>

#include "engine/Layers.h"
#include "engine/physics/Physics2D.h"
#include "support/EngineFixture.h"

namespace torqly {
namespace {

TEST(LayerNameTest, FloorLayerFollowsTheDealNumberModTen) {
    struct Case {
        int floorIdx;
        const char* layer;
    };
    // Names count from f1, so 47 leaves 7 and becomes f8, while 9 is the last before the names
    // repeat.
    for (Case c : {Case{0, "f1"}, Case{9, "f10"}, Case{10, "f1"}, Case{47, "f8"}}) {
        SCOPED_TRACE(c.floorIdx);
        EXPECT_EQ(LayerName::Floor(c.floorIdx), c.layer);
    }
}

class LayerNamePlanTest : public testsupport::EngineFixture {
protected:
    // Layer names are global and would otherwise stay set for later tests.
    ~LayerNamePlanTest() override { engine::Layers::Reset(); }
};

TEST_F(LayerNamePlanTest, ThePlanNamesEveryFloorThenScrewsThenTheDeadline) {
    engine::Physics2D::SetupStackedLayers(LayerName::Plan());
    for (int i = 0; i < LayerName::FLOOR_COUNT; ++i)
        EXPECT_EQ(engine::Layers::NameToLayer(LayerName::Floor(i)), LayerName::FIRST_FLOOR + i);
    const int screw = engine::Layers::NameToLayer(LayerName::Screw);
    const int deadline = engine::Layers::NameToLayer(LayerName::Deadline);
    EXPECT_EQ(screw, LayerName::FIRST_FLOOR + LayerName::FLOOR_COUNT);
    EXPECT_EQ(deadline, screw + 1);
    const int f1 = LayerName::FIRST_FLOOR;
    // True means the two layers pass through each other. Adding 9 gives the tenth and last floor
    // layer.
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(f1, f1 + 1)) << "floors pass each other";
    EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(screw, f1 + 9)) << "screws sense every floor";
    EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(deadline, f1)) << "the deadline catches panes";
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(screw, deadline));
}

}  // namespace
}  // namespace torqly
