/*
 * Calls the reset or unload function of one subsystem after another and keeps no state of its own,
 * so a subsystem that gains class-wide state has to be added to the list by hand.
 */
#include "engine/ResetForTests.h"

#include "engine/AppEvents.h"
#include "engine/Application.h"
#include "engine/Layers.h"
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Fonts.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Camera.h"
#include "engine/ui/SortingLayers.h"
#include "engine/ui/Text.h"

namespace engine {

void ResetForTests() {
    Layers::Reset();
    SortingLayers::Reset();
    EventSystem::Reset();
    Input::Reset();
    Tweens::Reset();
    Screen::Reset();
    Camera::main().Set({720, 1280}, 1);
    // Also runs the registered unload handlers, which stay registered afterwards.
    Resources::UnloadAll();
    AudioClip::UnloadAll();
    SpriteAtlas::UnloadAll();
    Fonts::UnloadAll();
    Text::ClearCache();
    Text::ResetStats();
    Application::ResetQuit();
    AppEvents::Reset();
}

}  // namespace engine
