/*
 * Draws text on a 240 by 160 render target and judges it by the pixels read back, not by the
 * component's own state. MakeText builds a text node, Frame renders it, and Find turns the image
 * into a pixel count and a box in canvas units, with the origin at the centre and y pointing up.
 * The static Text::renderCount shows whether glyphs were rendered again or reused. The last test
 * also covers loading and saving properties and the fallback for an unknown font.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RenderFixture.h"

namespace rendertest {
namespace {

using engine::Text;
using engine::TextAnchor;

class TextTest : public RenderFixture {
protected:
    TextTest() : RenderFixture(240, 160) {}

    // Sets the size, content, colour and a font size of 24. Alignment, wrapping and outline keep
    // their defaults until the test changes them, which it must do before the next Frame to see
    // the effect.
    Text* MakeText(Node* parent, const char* content, Vector2 size, Color color) {
        Node* n = Node::Create("Text", parent);
        n->sizeDelta = size;
        auto* t = n->AddComponent<Text>();
        t->text = content;
        t->color = color;
        t->fontSize = 24;
        return t;
    }
    // Bounding box (in canvas units) of the pixels close to `c`, and their number.
    struct Box {
        // The limits start inverted, so the first match sets all four. With no match they stay at
        // 1e9 and -1e9, which would satisfy checks such as xMax < 0, so tests check count first.
        int count = 0;
        float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
    };
    Box Find(Color c) {
        std::vector<std::uint8_t> rgba;
        engine::PixelSize size;
        EXPECT_TRUE(render->ReadPixels(rgba, size));
        Box box;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * size.width + x) * 4)];
                // Alpha is replaced by 1, so only red, green and blue decide the match. The
                // tolerance of 0.1 leaves out edge pixels blended far towards the background.
                if (!Near(Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1}, c, 0.1f)) continue;
                // Adding 0.5 takes the centre of the pixel rather than its corner.
                Vector2 w = engine::Camera::main().ScreenToWorldPoint({x + 0.5f, y + 0.5f});
                ++box.count;
                box.xMin = std::min(box.xMin, w.x), box.xMax = std::max(box.xMax, w.x);
                box.yMin = std::min(box.yMin, w.y), box.yMax = std::max(box.yMax, w.y);
            }
        }
        return box;
    }
};

TEST_F(TextTest, RendersItsColourInsideItsRectangleAndRendersGlyphsOnce) {
    Node* canvas = MakeCanvas("Canvas");
    Text* text = MakeText(canvas, "Hello 123", {200, 60}, YELLOW);
    text->alignment = TextAnchor::MiddleCenter;
    Frame();
    Box box = Find(YELLOW);
    EXPECT_GT(box.count, 100);
    EXPECT_GE(box.xMin, -100);
    EXPECT_LE(box.xMax, 100);
    EXPECT_GE(box.yMin, -30);
    EXPECT_LE(box.yMax, 30);
    EXPECT_NEAR((box.xMin + box.xMax) / 2, 0, 3);  // centred
    // The counter is static and compared with exact values, so it has to be at zero when the test
    // starts.
    EXPECT_EQ(Text::renderCount(), 1);

    Frame();
    text->color = GREEN;  // a colour change tints the same glyphs
    Frame();
    EXPECT_EQ(Text::renderCount(), 1);
    EXPECT_GT(Find(GREEN).count, 100);
    EXPECT_EQ(Find(YELLOW).count, 0);

    // An identical text elsewhere shares the render; new content renders again.
    MakeText(canvas, "Hello 123", {200, 60}, WHITE)->alignment = TextAnchor::MiddleCenter;
    Frame();
    EXPECT_EQ(Text::renderCount(), 1);
    // Only the first text changes. The second keeps the old content, so exactly one new render is
    // expected.
    text->text = "Bye";
    Frame();
    EXPECT_EQ(Text::renderCount(), 2);
}

TEST_F(TextTest, AlignmentPlacesTheTextInTheCornersOfItsRectangle) {
    struct Case {
        TextAnchor anchor;
        bool left, top;
    };
    for (Case c : {Case{TextAnchor::UpperLeft, true, true}, Case{TextAnchor::LowerRight, false, false},
                   Case{TextAnchor::UpperRight, false, true}, Case{TextAnchor::LowerLeft, true, false}}) {
        // Removes the previous case's canvas, whose white text would otherwise widen the box that
        // Find returns.
        scene().Clear();
        Node* canvas = MakeCanvas("Canvas");
        Text* text = MakeText(canvas, "Ab", {200, 120}, WHITE);
        text->alignment = c.anchor;
        Frame();
        Box box = Find(WHITE);
        // Stops here if nothing was drawn, because the box limits of an empty result would pass
        // some of the checks below.
        ASSERT_GT(box.count, 20) << engine::ToString(c.anchor);
        EXPECT_EQ(box.xMax < 0, c.left) << engine::ToString(c.anchor);
        EXPECT_EQ(box.xMin > 0, !c.left) << engine::ToString(c.anchor);
        EXPECT_EQ(box.yMin > 0, c.top) << engine::ToString(c.anchor);
        EXPECT_EQ(box.yMax < 0, !c.top) << engine::ToString(c.anchor);
        // The rectangle is 200 wide, so its sides lie at -100 and 100. The 5 units of slack allow
        // for the empty margin beside a glyph.
        EXPECT_NEAR(c.left ? box.xMin : box.xMax, c.left ? -100 : 100, 5) << engine::ToString(c.anchor);
    }
}

TEST_F(TextTest, WrapsAtTheRectangleWidthAndDrawsAnOutline) {
    Node* canvas = MakeCanvas("Canvas");
    Text* text = MakeText(canvas, "one two three four five six", {100, 150}, WHITE);
    Frame();
    Box wrapped = Find(WHITE);
    EXPECT_LE(wrapped.xMax - wrapped.xMin, 100);
    EXPECT_GT(wrapped.yMax - wrapped.yMin, 50);  // several lines

    text->wrap = false;
    text->text = "Ab";
    text->outlineWidth = 2;
    text->outlineColor = RED;
    Frame();
    EXPECT_GT(Find(RED).count, 30);
    EXPECT_GT(Find(WHITE).count, 20);
    EXPECT_EQ(Text::renderCount(), 3);  // wrapped fill, then fill and outline
}

TEST_F(TextTest, TemplatePropertiesRoundTripAndUnknownFontsFallBack) {
    auto* text = Node::Create("Label")->AddComponent<Text>();
    text->Load(nlohmann::json::parse(R"({"text": "Score", "font": "DejaVuSans-Bold", "fontSize": 40,
        "alignment": "LowerCenter", "wrap": false, "color": "#FFCC00FF", "outlineWidth": 3,
        "outlineColor": "#000000FF", "raycastTarget": false})"));
    // Save fills a null value, which the JSON library turns into an object at the first key
    // written. Checking the second component shows that a property survived both directions.
    nlohmann::json saved;
    text->Save(saved);
    auto* copy = Node::Create("Copy")->AddComponent<Text>();
    copy->Load(saved);
    EXPECT_EQ(copy->text, "Score");
    EXPECT_EQ(copy->font, "DejaVuSans-Bold");
    EXPECT_FLOAT_EQ(copy->fontSize, 40);
    EXPECT_EQ(copy->alignment, TextAnchor::LowerCenter);
    EXPECT_FALSE(copy->wrap);
    EXPECT_EQ(engine::FormatColor(copy->color), "#FFCC00FF");
    EXPECT_FLOAT_EQ(copy->outlineWidth, 3);
    EXPECT_FALSE(copy->raycastTarget);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_GT(copy->preferredSize().x, 40);

    Node* canvas = MakeCanvas("Canvas");
    Text* odd = MakeText(canvas, "Still drawn", {200, 60}, WHITE);
    odd->font = "NoSuchFace";
    Advance(0.05);
    // One line is expected however many frames Advance runs, so a missing face must not be
    // reported on each draw.
    EXPECT_EQ(log.CountContaining("[Fonts] missing font: NoSuchFace"), 1);
    EXPECT_GT(Find(WHITE).count, 50);
}

}  // namespace
}  // namespace rendertest
