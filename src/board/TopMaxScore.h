#pragma once
// The best-score display of the top bar. Text found by Bind: "Score" (or the node's own Text).

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace torqly {

class TopMaxScore final : public engine::Component {
    TORQLY_COMPONENT(TopMaxScore)
public:
    engine::Ref<engine::Text> scoreText;
    void Fresh();
    void Bind() override;
    void Awake() override { Fresh(); }
};

}  // namespace torqly
