#pragma once
// A score pop-up: shows the points where they were made and flies into the score display, which
// then counts up (one refresh per burst). A pooled item (template "Templates/ScoreItem"); the Text
// is on the root or its child "Text".

#include <cstdint>
#include <functional>
#include <string>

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
    static constexpr float FLY_TIME = 0.5f;  // seconds

    engine::Ref<engine::Text> text;

    // "10" below combo 2, else "10x1.1" and so on.
    static std::string FormatScore(std::int32_t score, std::int32_t combo);
    void Show(engine::Vector2 form, std::int32_t score, std::int32_t combo, std::function<void()> onComplete);
    // Pops one from the pool and shows it; nothing when the pools or the score display are absent.
    static void PopAndShow(engine::Vector2 form, std::int32_t score, std::int32_t combo);

    void Bind() override;
    void OnRecycle() override;
};

}  // namespace torqly
