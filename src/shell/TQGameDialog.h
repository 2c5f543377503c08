#pragma once
// The game screen: tool-box row, cache row, board with its Deadline, prop bar and top bar with
// score, best score and pause button. It stays open across games; StartGame resets every part for
// the controller just installed (template "Dialog/TQGameDialog").
//
// Template properties: those of BaseDialog, and child paths "toolBoxsArea", "screwCacheArea",
// "gameArea", "deadline", "props" (the prop buttons' bar), "propHammer", "propHammerMask",
// "pauseBtn", "topScore", "topMaxScore".

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "shell/BaseDialog.h"

namespace torqly {

class Deadline;
class GameArea;
class PropHammer;
class ScrewCacheArea;
class ToolBoxsArea;
class TopMaxScore;
class TopPauseButton;
class TopScore;

class TQGameDialog final : public BaseDialog {
    TORQLY_COMPONENT(TQGameDialog)
public:
    std::string toolBoxsAreaPath{"ToolBoxsArea"}, screwCacheAreaPath{"ScrewCacheArea"},
        gameAreaPath{"Board/GameArea"}, deadlinePath{"Deadline"}, propsPath{"Bottom/Props"},
        propHammerPath{"Bottom/Props/PropHammer"}, propHammerMaskPath{"PropHammerMask"},
        pauseBtnPath{"Top/Pause"}, topScorePath{"Top/Score"}, topMaxScorePath{"Top/Best"};

    engine::Ref<ToolBoxsArea> toolBoxsArea;
    engine::Ref<ScrewCacheArea> screwCacheArea;
    engine::Ref<GameArea> gameArea;
    engine::Ref<Deadline> deadline;
    engine::Ref<engine::Node> props;
    engine::Ref<PropHammer> propHammer;
    engine::Ref<engine::Node> propHammerMask;
    engine::Ref<TopPauseButton> pauseBtn;
    engine::Ref<TopScore> topScore;
    engine::Ref<TopMaxScore> topMaxScore;

    // The end-of-game dialogs a new game closes.
    static constexpr std::string_view END_DIALOGS[] = {"Relive1Dialog", "ClearCacheDialog", "SuccessDialog",
                                                       "FailedDialog"};

    void StartGame();

    void Bind() override;
    void Awake() override;
    void Properties(engine::PropertyArchive& a) override;
};

}  // namespace torqly
