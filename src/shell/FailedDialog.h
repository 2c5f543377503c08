#pragma once
// The game-over dialog: counts the game's score (and a new best) up when its pop-in ends, stores
// the best score as it opens, and starts the next game under itself when closed.
// Template properties: those of BaseDialog, and "scoreText", "maxScoreText" (child paths).

#include <cstdint>
#include <string>

#include "engine/ComponentRegistry.h"
#include "shell/TQEndDialog.h"

namespace engine {
class Text;
}

namespace torqly {

class FailedDialog final : public TQEndDialog {
    TORQLY_COMPONENT(FailedDialog)
public:
    static constexpr float COUNT_TIME = 1;  // seconds

    std::string scoreTextPath{"Content/Score"}, maxScoreTextPath{"Content/Best"};
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> maxScoreText;

    // The score and the best score before this game, as taken when the dialog opened.
    std::int32_t score() const { return _score; }
    std::int32_t oldBest() const { return _oldBest; }

    void Bind() override;
    void Start() override;
    void Properties(engine::PropertyArchive& a) override;

private:
    void OnOpen();
    void NextGame();
    std::int32_t _score = 0;
    std::int32_t _oldBest = 0;
};

}  // namespace torqly
