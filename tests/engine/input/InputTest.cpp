/*
 * Checks how pointer and touch input that arrives between frames turns into state a game can read.
 * A test injects a pointer event or hands over an SDL event, runs Frame(), and then reads button
 * flags, position and touches. New input does not show before that frame, so a check of it has to
 * come after a Frame() call. The fixture's 720 x 1280 screen sets the scale for finger positions.
 */
#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "UiFixture.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

namespace {

class InputTest : public testsupport::UiFixture {};

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(InputTest, PressAndReleaseFlagsLastOneFrameAndTakeEffectAtTheNextInputPhase) {
    Input::InjectPointerDown({10, 20});
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{10, 20}));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::InjectPointerUp({12, 20});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // A press and release inside one frame is seen as both, and not held.
    Input::InjectTap(Vector2{5, 5});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(7));  // out of range buttons are never held
}

TEST_F(InputTest, SdlMouseAndFingerEventsFeedPointerAndTouches) {
    // SDL numbers the right button 3, but Input reports it under index 1, which is why the check
    // below reads button 1 and expects button 0 to stay up.
    Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40));
    // SDL gives finger positions as fractions of the window, so this one lands at 0.5 * 720 = 360
    // and 0.25 * 1280 = 320.
    Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{30, 40}));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{360, 320}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::HandleSdlEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);  // an ended touch is reported for the frame it ends
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
