#pragma once
// The game's first scene: one node "GameMain" carrying the start-up component, which opens the loading
// screen in its first frame; a window keeps the portrait layout and gets the game's icon. Also what the
// loading screen's catalogue check needs from the loop: the manifest and catalogue requests give up after
// REQUEST_TIMEOUT seconds per attempt, and in a headless run on the virtual clock each frame waits for the
// network (up to one frame time of real time) while the check waits on it.

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace torqly {

// Seconds one catalogue request may take (each of its attempts has its own).
inline constexpr double REQUEST_TIMEOUT = 3;
// Width over height of the widest area the game is drawn in: the 720 x 1280 reference.
inline constexpr float PORTRAIT_ASPECT = 720.0f / 1280.0f;
// The window icon.
inline constexpr const char* ICON_ATLAS = "TQGameDialog";
inline constexpr const char* ICON_SPRITE = "icn-game-Screw1";

// Creates the first scene's node in the engine's scene; the start sequence begins on its first frame.
engine::Node* OpenStartScene(engine::Engine& eng);

}  // namespace torqly
