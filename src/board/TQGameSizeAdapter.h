#pragma once
// Fits the game screen's vertical layout to very tall (taller than 1:2) and wide (below 1.7)
// screens; on very tall screens its canvas follows the screen's width, keeping the side margins. Template
// properties: child paths "top", "toolsBoxsArea", "screwCacheArea", "gameArea", "bottom", "bgBottom".

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace torqly {

class TQGameSizeAdapter final : public engine::Component {
    TORQLY_COMPONENT(TQGameSizeAdapter)
public:
    std::string topPath{"Top"}, toolsBoxsAreaPath{"ToolBoxsArea"}, screwCacheAreaPath{"ScrewCacheArea"},
        gameAreaPath{"Board/GameArea"}, bottomPath{"Bottom"}, bgBottomPath{"BgBottom"};
    engine::Ref<engine::Node> top, toolsBoxsArea, screwCacheArea, gameArea, bottom, bgBottom;

    // Applies the layout for a screen of w x h pixels.
    void Adapt(int w, int h);
    // A screen of w x h pixels gets the pad layout: height over width below 1.7, as a float division.
    static bool IsPad(int w, int h) { return static_cast<float>(h) / static_cast<float>(w) < 1.7f; }

    void Bind() override;
    void Awake() override;
    void Properties(engine::PropertyArchive& a) override;

private:
    void FixIphoneX();
    void FixPad();
};

}  // namespace torqly
