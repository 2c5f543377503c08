/*
 * Draws images through the render fixture and reads pixels back to check sprites, polygons,
 * slicing, fill and tint. A test builds a canvas, places an image by centre and size in canvas
 * units, runs a frame and samples points around that centre, with y running up. Sprites are either
 * whole bitmaps made in memory or atlas frames, written to a temporary folder as JSON and PNG and
 * then loaded by name. Solid blocks of colour give each sample one known answer, and pixel counts
 * check the covered area.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/RenderFixture.h"
#include "support/TempDir.h"

namespace rendertest {
namespace {

using engine::Image;
using engine::ImageType;

class ImageTest : public RenderFixture {
protected:
    // Writes SpriteAtlas/<name>.json and .png under a fresh resource root.
    void WriteAtlas(const std::string& name, const engine::Bitmap& page, const nlohmann::json& frames) {
        // ofstream does not create missing folders, so this comes before either write.
        std::filesystem::create_directories(root.path() / "SpriteAtlas");
        // A fatal assertion leaves this helper only, not the test that called it, and needs the
        // void return type.
        ASSERT_TRUE(page.SavePNG(root.path() / "SpriteAtlas" / (name + ".png")));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the root is switched to it.
        std::ofstream(root.path() / "SpriteAtlas" / (name + ".json"))
            << nlohmann::json{{"frames", frames}}.dump();
        engine::Resources::SetRoot(root.path());
    }
    // A sprite made in memory: the whole bitmap.
    static std::shared_ptr<engine::Sprite> WholeSprite(std::shared_ptr<engine::Bitmap> page) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = "whole";
        s->region = {0, 0, page->width(), page->height()};
        // Moved last, since the region above is read through page.
        s->bitmap = std::move(page);
        return s;
    }
    // Counts the pixels of the drawn frame that are near c, four bytes a pixel in RGBA order. At
    // one pixel per canvas unit the count is also an area. A failed read is reported and counting
    // goes on, since a fatal assertion cannot be used in a function that returns a value.
    int CountPixels(Color c) {
        std::vector<std::uint8_t> rgba;
        engine::PixelSize size;
        EXPECT_TRUE(render->ReadPixels(rgba, size));
        int count = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            count += Near(
                Color{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f}, c);
        return count;
    }

    testsupport::TempDir root;
};

TEST_F(ImageTest, RotatedAndMirroredImagesLandWhereTheTransformSays) {
    struct Case {
        const char* name;
        float rotation;
        Vector2 scale;
        Color left, right, down, up;  // left, right, below and above the centre, for a red|blue sprite
    };
    // Positive rotation is counter-clockwise, so 90 degrees turns the red left half to the bottom.
    // The mirrored and rotated row fixes the order: scaling first moves red to the right and the
    // turn then takes it up, while turning first would leave it at the bottom.
    const Case cases[] = {
        {"plain", 0, {1, 1}, RED, BLUE, BLACK, BLACK},
        {"rotated 90", 90, {1, 1}, BLACK, BLACK, RED, BLUE},
        {"mirrored", 0, {-1, 1}, BLUE, RED, BLACK, BLACK},
        {"mirrored and rotated 90", 90, {-1, 1}, BLACK, BLACK, BLUE, RED},
        {"rotated -90 and half size", -90, {0.5f, 0.5f}, BLACK, BLACK, BLUE, RED},
    };
    auto sprite = WholeSprite(Blocks(2, 1, 8, {RED, BLUE}));
    for (const Case& c : cases) {
        scene().Clear();
        Node* canvas = MakeCanvas("Canvas");
        Image* image = MakeImage(canvas, {0, 0}, {80, 30}, WHITE);
        image->SetSprite(sprite);
        image->node()->localRotation = c.rotation;
        image->node()->localScale = c.scale;
        Frame();
        // 20 of the plain half-length 40 is inside along the image and outside across it, where it
        // ends at 15; at half size this is 10 against 7.5. fabs keeps the mirrored scale of -1
        // from swapping the sample points.
        const float d = 20 * std::fabs(c.scale.x);  // half-way along the image's length
        EXPECT_TRUE(Near(At({-d, 0}), c.left)) << c.name;
        EXPECT_TRUE(Near(At({d, 0}), c.right)) << c.name;
        EXPECT_TRUE(Near(At({0, -d}), c.down)) << c.name;
        EXPECT_TRUE(Near(At({0, d}), c.up)) << c.name;
    }
    // The half-size case spans 15 x 40 units.
    EXPECT_TRUE(Near(At({0, 25}), BLACK));
    // The last case is still on screen; its half-width is 7.5.
    EXPECT_TRUE(Near(At({10, 0}), BLACK));
}

TEST_F(ImageTest, PolygonsFillExactlyTheirOutline) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        float area;
        std::vector<Vector2> inside, outside;
    };
    // Areas by hand: the triangle is 100 * 100 / 2; the L is a foot of 80 x 30 plus a post of 30 x
    // 50, 2400 + 1500. Its point (0, 0) lies in the notch but within the convex hull, so a convex
    // fill would cover it.
    const Case cases[] = {
        {"triangle",
         {{-50, -50}, {50, -50}, {-50, 50}},
         5000,
         {{-40, -40}, {-5, -10}, {40, -45}},
         {{10, 10}, {45, 45}}},
        {"concave L",
         {{-40, -40}, {40, -40}, {40, -10}, {-10, -10}, {-10, 40}, {-40, 40}},
         3900,
         {{-25, 25}, {20, -25}, {-30, -30}},
         {{20, 20}, {0, 0}, {45, 0}}},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            scene().Clear();
            Node* canvas = MakeCanvas("Canvas");
            Image* image = MakeImage(canvas, {0, 0}, {100, 100}, GREEN);
            std::vector<Vector2> points = c.points;
            if (reversed) std::reverse(points.begin(), points.end());
            image->SetPolygon(points);
            Frame();
            for (Vector2 p : c.inside)
                EXPECT_TRUE(Near(At(p), GREEN)) << c.name << " at " << p.x << "," << p.y;
            for (Vector2 p : c.outside)
                EXPECT_TRUE(Near(At(p), BLACK)) << c.name << " at " << p.x << "," << p.y;
            EXPECT_NEAR(CountPixels(GREEN), c.area, c.area * 0.03) << c.name;
            EXPECT_EQ(image->Raycast({-25, -25}), true) << c.name;
            // Inside the 100 x 100 rectangle but outside both shapes, so hits have to follow the
            // polygon.
            EXPECT_EQ(image->Raycast({20, 20}), false) << c.name;
        }
    }
}

TEST_F(ImageTest, PolygonOutlineDrawsABorderAroundTheFill) {
    Node* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage(canvas, {0, 0}, {100, 100}, GREEN);
    image->SetPolygon({{-40, -40}, {40, -40}, {40, 40}, {-40, 40}});
    image->outlineWidth = 6;
    image->outlineColor = RED;
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), GREEN));
    EXPECT_TRUE(Near(At({0, 41}), RED));
    EXPECT_TRUE(Near(At({-41, -20}), RED));
    EXPECT_TRUE(Near(At({42, 42}), RED));  // mitred corner
    EXPECT_TRUE(Near(At({0, 46}), BLACK));
}

TEST_F(ImageTest, SpriteRegionComesFromTheAtlasPage) {
    // Page 48 x 16: red, green and blue squares; "g" is the middle one.
    WriteAtlas("Test", *Blocks(3, 1, 16, {RED, GREEN, BLUE}),
               {{"r", {{"x", 0}, {"y", 0}, {"w", 16}, {"h", 16}}},
                {"g", {{"x", 16}, {"y", 0}, {"w", 16}, {"h", 16}}}});
    Node* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage(canvas, {0, 0}, {64, 64}, WHITE);
    ASSERT_TRUE(image->SetSprite("Test/g"));
    EXPECT_EQ(image->spriteName(), "Test/g");
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), GREEN));
    EXPECT_TRUE(Near(At({-30, 30}), GREEN));
    EXPECT_TRUE(Near(At({30, -30}), GREEN));
    EXPECT_EQ(CountPixels(RED) + CountPixels(BLUE), 0);

    image->color = Color{1, 1, 1, 0.5f};  // the tint multiplies texels, alpha included
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), Color{0, 0.5f, 0, 1}, 0.03f));
    image->SetNativeSize();
    // The size of the frame, not of the 48 x 16 page.
    EXPECT_EQ(image->node()->size(), (Vector2{16, 16}));
}

TEST_F(ImageTest, SlicedCornersKeepTheirSizeWhileTheMiddleStretches) {
    // 30 x 30 sprite, 10-pixel borders: red corners, green edges, blue centre.
    WriteAtlas("Panel", *Blocks(3, 3, 10, {RED, GREEN, RED, GREEN, BLUE, GREEN, RED, GREEN, RED}),
               {{"panel", {{"x", 0}, {"y", 0}, {"w", 30}, {"h", 30}, {"border", {10, 10, 10, 10}}}}});
    Node* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage(canvas, {0, 0}, {120, 90}, WHITE);
    ASSERT_TRUE(image->SetSprite("Panel/panel"));
    image->type = ImageType::Sliced;
    Frame();
    // Rectangle spans x -60..60, y -45..45.
    EXPECT_TRUE(Near(At({-55, 40}), RED));
    EXPECT_TRUE(Near(At({55, -40}), RED));
    EXPECT_TRUE(Near(At({-45, 40}), GREEN));  // a simple image would still be red here (40-unit corners)
    EXPECT_TRUE(Near(At({-55, 30}), GREEN));
    EXPECT_TRUE(Near(At({0, 0}), BLUE));
    EXPECT_TRUE(Near(At({-45, 30}), BLUE));
    EXPECT_NEAR(CountPixels(RED), 4 * 100, 40);

    image->type = ImageType::Simple;
    Frame();
    // Stretched as a whole, a 30-pixel sprite over 120 units has corners 40 wide, reaching to x
    // -20.
    EXPECT_TRUE(Near(At({-45, 40}), RED));

    // Smaller than its borders: the corners shrink evenly and still meet.
    image->type = ImageType::Sliced;
    // The borders need 20 units and get 10, so each corner is halved to 5 x 5 and the four fill
    // the whole 100.
    image->node()->sizeDelta = {10, 10};
    Frame();
    EXPECT_NEAR(CountPixels(RED), 100, 12);
    EXPECT_EQ(CountPixels(BLUE), 0);
}

TEST_F(ImageTest, SlicedImagesShowNoSeamsAtFractionalScales) {
    // A 23 x 23 page, where 7 / 23 * 23 and 14 / 23 * 23 come out a hair under 7 and 14: 7-pixel
    // left and top borders, a 7-pixel opaque blue centre, 9-pixel right and bottom borders, the
    // borders half-transparent white. Over black, a gap between slices shows black, an overlap
    // blends twice and shows lighter, and a slice starting a texel early shows grey in the centre.
    const Color EDGE{1, 1, 1, 0.5f}, GREY{0.5f, 0.5f, 0.5f, 1};
    std::vector<std::uint8_t> rgba(23 * 23 * 4);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 23; ++x) {
            // Row 0 is the top of the picture, so the blue square starts 7 down and leaves 9
            // below.
            const Color k = x >= 7 && x < 14 && y >= 7 && y < 14 ? BLUE : EDGE;
            std::uint8_t* q = &rgba[static_cast<std::size_t>((y * 23 + x) * 4)];
            q[0] = Color::ToByte(k.r), q[1] = Color::ToByte(k.g), q[2] = Color::ToByte(k.b),
            q[3] = Color::ToByte(k.a);
        }
    }
    auto sprite = WholeSprite(engine::Bitmap::FromRGBA(23, 23, rgba.data()));
    sprite->border = {7, 9, 9, 7};

    struct Case {
        float scale;  // pixels per canvas unit
        Vector2 at, size;
    };
    for (const Case& c :
         {Case{1, {0.4f, -0.3f}, {101.3f, 67.7f}}, Case{1.37f, {0.2f, 0.45f}, {90.1f, 60.6f}},
          Case{0.83f, {-0.35f, 0.1f}, {150.7f, 99.2f}}, Case{2.25f, {0.1f, 0.3f}, {51.5f, 40.3f}}}) {
        scene().Clear();
        engine::Camera::main().Set({200, 200}, c.scale);
        Node* canvas = MakeCanvas("Canvas");
        Image* image = MakeImage(canvas, c.at, c.size, WHITE);
        image->SetSprite(sprite);
        image->type = ImageType::Sliced;
        Frame();
        const engine::Rect r = image->node()->rect();
        const engine::Matrix2D m = image->node()->localToWorld();
        // World y runs up and screen y down, so yMax gives the smaller screen y and lo is the
        // top-left corner.
        const Vector2 lo = engine::Camera::main().WorldToScreenPoint(m.MultiplyPoint({r.xMin(), r.yMax()}));
        const Vector2 hi = engine::Camera::main().WorldToScreenPoint(m.MultiplyPoint({r.xMax(), r.yMin()}));
        // The blue centre starts 7 units in from the left and top and ends 9 before the right and
        // bottom, as borders are not stretched.
        const Vector2 centreLo =
            engine::Camera::main().WorldToScreenPoint(m.MultiplyPoint({r.xMin() + 7, r.yMax() - 7}));
        const Vector2 centreHi =
            engine::Camera::main().WorldToScreenPoint(m.MultiplyPoint({r.xMax() - 9, r.yMin() + 9}));
        // Keeps one pixel clear of both ends, so partly covered pixels are not judged.
        auto inside = [](float p, float from, float to) { return p > from + 1 && p < to - 1; };
        int faults = 0;
        for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y) {
            for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                if (!inside(px, lo.x, hi.x) || !inside(py, lo.y, hi.y)) continue;
                const Color got = render->PixelAt(x, y);
                const bool centre = inside(px, centreLo.x, centreHi.x) && inside(py, centreLo.y, centreHi.y);
                // Half-transparent white over black is grey 0.5. Pixels within one of the centre's
                // edge do not count as centre and may be either colour, so blue passes there too.
                // A gap gives 0 and a double blend 0.5 + 0.5 * 0.5 = 0.75, which match neither.
                const bool ok = centre ? Near(got, BLUE) : Near(got, GREY) || Near(got, BLUE);
                if (!ok && ++faults <= 3)
                    ADD_FAILURE() << "scale " << c.scale << ": pixel " << x << "," << y << " is " << got.r
                                  << " " << got.g << " " << got.b;
            }
        }
        EXPECT_EQ(faults, 0) << "scale " << c.scale;
    }
}

TEST_F(ImageTest, FilledAndAspectPreservingImagesCoverPartOfTheRectangle) {
    Node* canvas = MakeCanvas("Canvas");
    Image* bar = MakeImage(canvas, {0, 50}, {100, 20}, GREEN);
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.25f;
    Image* fit = MakeImage(canvas, {0, -40}, {100, 100}, WHITE);
    fit->SetSprite(WholeSprite(Blocks(2, 1, 8, {RED, BLUE})));
    fit->preserveAspect = true;
    Frame();
    EXPECT_TRUE(Near(At({-45, 50}), GREEN));
    EXPECT_TRUE(Near(At({-30, 50}), GREEN));
    EXPECT_TRUE(Near(At({-20, 50}), BLACK));
    EXPECT_NEAR(CountPixels(GREEN), 25 * 20, 30);
    // A 2:1 sprite in a square: full width, half height, centred.
    EXPECT_TRUE(Near(At({-45, -40 + 20}), RED));
    // At 100 wide the sprite is 50 high, so it covers y -65 to -15: samples 20 from the centre hit
    // it and those at 30 miss.
    EXPECT_TRUE(Near(At({45, -40 - 20}), BLUE));
    EXPECT_TRUE(Near(At({0, -40 + 30}), BLACK));
    EXPECT_TRUE(Near(At({0, -40 - 30}), BLACK));
}

TEST_F(ImageTest, TemplatePropertiesRoundTrip) {
    WriteAtlas("Test", *Blocks(1, 1, 16, {RED}),
               {{"icn-game-box1", {{"x", 0}, {"y", 0}, {"w", 16}, {"h", 16}}}});
    Node* node = Node::Create("Image");
    auto* image = node->AddComponent<Image>();
    // The sprite and the atlas come as separate keys here, while Save writes them joined as
    // Test/icn-game-box1, and Load accepts both forms.
    image->Load(nlohmann::json::parse(R"({"sprite": "icn-game-box1", "atlas": "Test", "color": "#11223380",
        "polygon": [[0, 0], [10, 0], [0, 10]], "raycastTarget": false, "imageType": "Filled", "fillAmount": 0.5,
        "preserveAspect": true, "outlineWidth": 2, "outlineColor": "#FF0000FF"})"));
    nlohmann::json saved;
    image->Save(saved);
    auto* copy = Node::Create("Copy")->AddComponent<Image>();
    // The copy sees only the saved values, so a property that Save left out would show up as a
    // default below.
    copy->Load(saved);
    for (Image* i : {image, copy}) {
        EXPECT_EQ(i->spriteName(), "Test/icn-game-box1");
        EXPECT_EQ(engine::FormatColor(i->color), "#11223380");
        EXPECT_EQ(i->polygon().size(), 3u);
        EXPECT_FALSE(i->raycastTarget);
        EXPECT_EQ(i->type, ImageType::Filled);
        EXPECT_FLOAT_EQ(i->fillAmount, 0.5f);
        EXPECT_TRUE(i->preserveAspect);
        EXPECT_FLOAT_EQ(i->outlineWidth, 2);
        EXPECT_EQ(engine::FormatColor(i->outlineColor), "#FF0000FF");
    }
    EXPECT_EQ(saved["sprite"], "Test/icn-game-box1");
    EXPECT_EQ(saved["imageType"], "Filled");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// Transparent texels of a sprite let what is beneath show through, whether the sprite is drawn at
// its own size, scaled, or rotated.
TEST_F(ImageTest, TransparentSpritePixelsShowWhatIsBeneath) {
    const Color CLEAR{0, 0, 0, 0};
    auto page = Blocks(2, 1, 8, {CLEAR, RED});
    struct Case {
        const char* name;
        Vector2 size;
        float rotation;
    };
    for (const Case& c :
         {Case{"native", {16, 8}, 0}, Case{"scaled", {64, 32}, 0}, Case{"rotated", {64, 32}, 30}}) {
        scene().Clear();
        Node* canvas = MakeCanvas("Canvas");
        // Made before the sprite, so it is drawn beneath it.
        MakeImage(canvas, {0, 0}, {200, 200}, GREEN, "Background");
        engine::Image* image = MakeImage(canvas, {0, 0}, c.size, Color::white());
        image->SetSprite(WholeSprite(page));
        image->node()->localRotation = c.rotation;
        Frame();
        render->DrawFrame();
        // The left half of the sprite is transparent, the right half red.
        engine::Matrix2D m = image->node()->localToWorld();
        // A quarter of the width from the centre is the middle of a half; the matrix carries the
        // point through the rotation, so one pair of samples fits the three cases.
        EXPECT_TRUE(Near(At(m.MultiplyPoint({-c.size.x / 4, 0})), GREEN)) << c.name;
        EXPECT_TRUE(Near(At(m.MultiplyPoint({c.size.x / 4, 0})), RED)) << c.name;
    }
}

}  // namespace
}  // namespace rendertest
