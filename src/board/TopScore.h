#pragma once
// The score display of the top bar: counts up to the game's score over 0.5 s, and shows a lower
// score (a new game) at once. Frozen while the tutorial runs. Text found by Bind: "Score".

#include <cstdint>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace torqly {

class TopScore final : public engine::Component {
    TORQLY_COMPONENT(TopScore)
public:
    static constexpr float COUNT_TIME = 0.5f;  // seconds
    engine::Ref<engine::Text> scoreText;
    void Fresh();
    std::int32_t lastScore() const { return _lastScore; }
    void Bind() override;

private:
    std::int32_t _lastScore = 0;
};

}  // namespace torqly
