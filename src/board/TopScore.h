#pragma once
// The score display of the top bar: counts up to the game's score over 0.5 s, and shows a lower
// score (a new game) at once. Frozen while the tutorial runs. Text found by Bind: "Score".
// A score change refreshes it through OnScoreChange, one refresh per burst.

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
    // Refreshes the current game screen's display REFRESH_DELAY from now on the timer keyed
    // REFRESH_KEY; a newer call replaces a waiting one, so a burst of changes refreshes once. Needs a
    // scene to run the timers in (std::logic_error otherwise).
    static constexpr const char* REFRESH_KEY = "OnScoreChange";
    static constexpr float REFRESH_DELAY = 0.025f;  // seconds
    static void OnScoreChange();
    std::int32_t lastScore() const { return _lastScore; }
    void Bind() override;

private:
    std::int32_t _lastScore = 0;
};

}  // namespace torqly
