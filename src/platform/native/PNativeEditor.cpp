/*
 * Both shakes end in Pulse, which counts the request, tries the controller Init opened and
 * otherwise may log a line.
 */
#include "platform/native/PNativeEditor.h"

#include <SDL.h>

#include <string>

#include "core/Log.h"

namespace platform {

PNativeEditor::~PNativeEditor() {
    // The controller is closed while its subsystem still runs. The flag pairs the quit with a
    // successful init, since SDL counts them.
    if (_controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(_controller));
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void PNativeEditor::Init() {
    if (_subsystem) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // no controllers: log lines only
    _subsystem = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            // One that fails to open is passed over and the next is tried.
            _controller = c;
            break;
        }
    }
}

void PNativeEditor::ShakeSoft() {
    // Motor strengths run to 0xFFFF: 0x3000 is about 19 percent, and the rigid pulse's 0xC000
    // about 75.
    Pulse("soft", 0x3000, 0x1000, 40);
}

void PNativeEditor::ShakeRigid() {
    Pulse("rigid", 0xC000, 0x8000, 120);
}

void PNativeEditor::GetIDFA(std::function<void(const std::string&)> onComplete) {
    if (onComplete) onComplete(DEVICE_ID);
}

void PNativeEditor::Pulse(const char* kind, unsigned short low, unsigned short high, unsigned int ms) {
    ++_pulses;
    // SDL answers 0 on success, so a controller that cannot rumble falls through to the log line
    // too.
    if (_controller &&
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(_controller), low, high, ms) == 0)
        return;
    if (debugLog)
        engine::Log::Info(std::string("[PNative] vibrate ") + kind + " " + std::to_string(ms) + " ms");
}

}  // namespace platform
