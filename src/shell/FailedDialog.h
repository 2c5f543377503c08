#pragma once
// The game-over dialog: counts the game's score (and a new best) up when its pop-in ends, stores
// the best score as it opens, and starts the next game under itself when closed: after a journey game
// the same level again (the button's label then says so), after any other the next endless game.
// Template properties: those of BaseDialog, and "scoreText", "maxScoreText", "nextLabel" (child paths).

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

    engine::PoolString scoreTextPath{"Content/Score"}, maxScoreTextPath{"Content/Best"},
        nextLabelPath{"Content/NextBtn/Label"};
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> maxScoreText;

    // The score and the best score before this game, as taken when the dialog opened.
    std::int32_t score() const { return _score; }
    std::int32_t oldBest() const { return _oldBest; }
    // The journey level this dialog was opened for; 0 for other games.
    std::int32_t journeyLevel() const { return _journeyLevel; }

    void Bind() override;
    void Start() override;
    void Properties(engine::PropertyArchive& a) override;

private:
    void OnOpen();
    void NextGame();
    std::int32_t _score = 0;
    std::int32_t _oldBest = 0;
    std::int32_t _journeyLevel = 0;
};

}  // namespace torqly
