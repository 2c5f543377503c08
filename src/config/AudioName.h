#pragma once
// Names of the sound clips; each is the key AudioManager::PopAudioCell takes.

namespace torqly {

struct AudioName {
    static constexpr const char* bgm = "bgm";
    static constexpr const char* birth = "birth";
    static constexpr const char* click = "click";
    static constexpr const char* gameover = "gameover";
    static constexpr const char* glass_crush = "glass_crush";
    static constexpr const char* item = "item";
    static constexpr const char* num = "num";
    static constexpr const char* popup = "popup";
    static constexpr const char* screw = "screw";
    static constexpr const char* toolbox_crush = "toolbox_crush";
    // Followed by one step digit 0..6 taken from the combo.
    static constexpr const char* toolbox_in = "toolbox_in";
    static constexpr const char* unmove = "unmove";
    static constexpr const char* win = "win";
};

}  // namespace torqly
