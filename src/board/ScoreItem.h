#pragma once
// A score pop-up: shows the points where they were made and flies into the score display, which
// then counts up (one refresh per burst). A pooled item (template "Templates/ScoreItem"); the Text
// is on the root or its child "Text". It starts a little above the point (so a box's holes stay in
// sight), inside the screen's safe margin, and a line above pop-ups that started just before it and
// would cover it (the pop-ups in flight are its siblings under the score display).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "framework/pool/NodeRecycleItem2D.h"

namespace engine {
class Text;
}

namespace torqly {

class ScoreItem final : public quorin::NodeRecycleItem2D {
    TORQLY_COMPONENT(ScoreItem)
public:
    static constexpr float FLY_TIME = 0.5f;     // seconds
    static constexpr float LIFT = 58;           // canvas units from the point up to the text's centre
    static constexpr float LINE = 44;           // canvas units between the centres of pop-ups set apart
    static constexpr float SAFE_MARGIN = 20;    // canvas units kept clear at the screen's edges
    static constexpr float APART_TIME = 0.45f;  // seconds: pop-ups started closer in time are set apart

    engine::Ref<engine::Text> text;

    // "10" below combo 2, else "10x1.1" and so on.
    static std::string FormatScore(std::int32_t score, std::int32_t combo);
    void Show(engine::Vector2 form, std::int32_t score, std::int32_t combo, std::function<void()> onComplete);
    // Pops one from the pool and shows it; nothing when the pools or the score display are absent.
    static void PopAndShow(engine::Vector2 form, std::int32_t score, std::int32_t combo);

    // Where a pop-up for points made at `form` starts: lifted, clear of `others` (start positions
    // and half widths of pop-ups started within APART_TIME), inside `screen` less the margin.
    struct Placed {
        engine::Vector2 at;
        float halfWidth = 0;
    };
    static engine::Vector2 Place(engine::Vector2 form, float halfWidth, const std::vector<Placed>& others,
                                 const engine::Rect& screen);

    void Bind() override;
    void OnRecycle() override;

private:
    Placed _start;                      // where this pop-up started, for the next ones
    float _startTime = -1;              // game time of the start; negative while parked
    std::function<void()> _onComplete;  // the running flight's onComplete
};

}  // namespace torqly
