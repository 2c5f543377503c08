#pragma once
// One endless game on the real assets, headless on the virtual clock, from a fresh launch state in a
// data folder of its own, played by the bot's choice of screw; a lost game starts the next one.

#include <filesystem>
#include <memory>
#include <optional>

#include "board/BoardView.h"
#include "engine/Engine.h"
#include "engine/render/RenderSystem.h"

namespace benchsupport {

class HeadlessGame {
public:
    // `name` starts the data folder's name. With a screen, a RenderSystem that draws nothing by itself
    // sets screen and camera to 720 x 1280; the benchmark draws the scene with it by hand.
    explicit HeadlessGame(const char* name, bool withScreen = false);
    virtual ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    void Frame() { engine.Frame(1.0 / 60); }
    // A tap on the bot's screw (true), or the next game once this one is over.
    bool Tap();

    engine::Engine engine;
    std::unique_ptr<engine::RenderSystem> screen;

protected:
    // The screw to tap, as the bot chooses it.
    virtual std::optional<torqly::BoardView::Screw> Choose();

private:
    std::filesystem::path _dataDir;
};

}  // namespace benchsupport
