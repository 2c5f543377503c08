#include "board/TQ_GlassItem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/BoardFixture.h"
#include "board/TQItemPools.h"
#include "engine/Node.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/Image.h"

namespace {

using boardtest::BoardFixture;
using TQ_GlassItemArtTest = BoardFixture;

// Alpha of the sprite's texel at (x, y) of its region, y down.
int AlphaAt(const engine::Sprite& s, int x, int y) {
    const SDL_Surface* page = s.bitmap->surface();
    const auto* row = static_cast<const std::uint8_t*>(page->pixels) + (s.region.y + y) * page->pitch;
    return static_cast<int>(reinterpret_cast<const std::uint32_t*>(row)[s.region.x + x] >> 24);
}

TEST_F(TQ_GlassItemArtTest, PlateAndRimAreArtOfThePanesOwnShape) {
    StartEndless();
    // A disc, a square and a plank: the art's corners are clear outside the outline (no square tint
    // in a disc, no sharp corner past a rounded rim), its edge is drawn where the outline runs.
    for (int id : {20, 8, 10}) {
        SCOPED_TRACE("pane " + std::to_string(id));
        torqly::TQ_GlassItem* pane = torqly::TQItemPools::PopGlass(id);
        for (engine::Image* image : {pane->glassImg.get(), pane->borderImg.get()}) {
            ASSERT_NE(image, nullptr);
            ASSERT_NE(image->sprite(), nullptr);
            const std::string kind = image == pane->glassImg.get() ? "plate" : "border";
            EXPECT_EQ(image->spriteName(), "GlassArt/glass-" + kind + "-" + std::to_string(id));
            EXPECT_TRUE(image->polygon().empty());  // a textured quad, filtered, not an unsmoothed mesh
            const engine::Sprite& s = *image->sprite();
            const engine::Rect r = image->node()->rect();
            EXPECT_NEAR(s.region.width / r.width, 1.0, 0.02);  // a texel per canvas unit
            EXPECT_NEAR(s.region.height / r.height, 1.0, 0.02);
            const int w = s.region.width, h = s.region.height;
            // The transparent margin all round.
            for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1},
                                std::pair{w - 1, h - 1}, std::pair{w / 2, 0}, std::pair{0, h / 2}})
                EXPECT_EQ(AlphaAt(s, x, y), 0) << kind << " at " << x << "," << y;
            // Just inside the outline at the middle of the left side: plate and rim both there.
            EXPECT_GT(AlphaAt(s, 5, h / 2), 150) << kind;
        }
        // Rounded corners: where a square box would have its corner, a disc or rounded square is clear.
        const engine::Sprite& rim = *pane->borderImg->sprite();
        EXPECT_EQ(AlphaAt(rim, 3, 3), 0);  // 1.5 units inside the box corner, in a square rim
        pane->ReturnToPool();
    }
}

}  // namespace
