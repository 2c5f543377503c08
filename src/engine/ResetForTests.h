#pragma once
// Puts the engine's class-wide state back as a new process has it: layer and sorting-layer names,
// input, pointer and tween state, the screen and the main camera, the caches of templates, clips,
// atlases, fonts and texts, the quit flag and the application-event listeners. Test fixtures call
// it around every test (with no Engine alive), so no test sees what an earlier one left behind.
// The resource root, the data folder and the class-wide store and HTTP client are left as they are.

namespace engine {

void ResetForTests();

}  // namespace engine
