#pragma once
// The first screen (template "Dialog/LoadingDialog"): a title, a progress bar that runs while the
// catalogue check decides which floors and levels to use, and a warm-up of the game screen in the
// background. When the check completes, a player who has not finished the tutorial goes straight into
// the first game; a returning player gets a start button (the endless game) and a level button (the
// journey's next level, "Level N") that pop in, and the first tap on either starts its game (later
// taps do nothing). The template keeps every button inactive: that is what a new player sees first.
// Opened once per run by the start-up component.
//
// Template properties: those of BaseDialog, and "settingBtn", "startBtn", "levelBtn" (child paths of
// the buttons), "levelLabel" (the level button's text) and "bar" (child path of the bar's fill image;
// its parent is the whole bar).

#include <functional>
#include <memory>
#include <string>

#include "core/Registration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "shell/BaseDialog.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace torqly {

class ResUpCtrl;

class LoadingDialog final : public BaseDialog {
    TORQLY_COMPONENT(LoadingDialog)
public:
    static constexpr float BAR_HEIGHT = 46;        // canvas units
    static constexpr float BAR_FIRST_WIDTH = 400;  // canvas units, reached after BAR_FIRST_TIME
    static constexpr float BAR_FULL_WIDTH = 475;   // canvas units, reached BAR_REST_TIME later
    static constexpr float BAR_FIRST_TIME = 1;     // seconds
    static constexpr float BAR_REST_TIME = 3;      // seconds
    static constexpr float PRELOAD_DELAY = 0.2f;   // seconds from the start step to the warm-up
    static constexpr float START_POP_TIME = 0.2f;  // seconds of the start button's pop-in

    // What starting a game means: TQEnter::StartNextGame unless the app chose another entry (the
    // level test). An empty function restores the default.
    static void SetGameEntry(std::function<void()> entry);

    std::string settingBtnPath{"Content/SettingBtn"};
    std::string startBtnPath{"Content/StartBtn"};
    std::string levelBtnPath{"Content/LevelBtn"};
    std::string levelLabelPath{"Content/LevelBtn/Label"};
    std::string barPath{"Content/Bar/Fill"};
    engine::Ref<engine::Button> settingBtn;
    engine::Ref<engine::Button> startBtn;
    engine::Ref<engine::Button> levelBtn;
    engine::Ref<engine::Text> levelLabel;
    engine::Ref<engine::Image> bar;

    LoadingDialog();
    ~LoadingDialog() override;

    bool isResUpFinish() const { return _isResUpFinish; }
    // The start button's game has been asked for.
    bool isGameStarted() const { return _isGameStarted; }
    // OnLoadingFinish again once the check has completed.
    void FreshProcess();

    void Bind() override;
    void Start() override;
    void OnDestroy() override;
    void Properties(engine::PropertyArchive& archive) override;

private:
    void LoadResource();
    void PreloadResource();
    void OnLoadingFinish();
    // The first tap on the start or the level button: `journey` picks the level button's game.
    void OnStartClick(bool journey);
    // Pops a button in over START_POP_TIME.
    static void PopIn(engine::Button* button);
    // Starts the next game (the journey's next level when `journey`); false (logged) when it raised.
    static bool StartGame(bool journey);
    // Closes now when open, else as soon as the opening has finished.
    void CloseWhenOpened();

    std::unique_ptr<ResUpCtrl> _resUp;
    bool _isResUpFinish = false;
    bool _isGameStarted = false;
    engine::Registration _startListener;
    engine::Registration _levelListener;
    engine::Registration _settingListener;
};

}  // namespace torqly
