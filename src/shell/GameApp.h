#pragma once
// The game as the app runs it: installs the game, chooses what the loading screen starts (endless
// games, or a level game for the test entry) and, when asked, lets the autoplay bot play and report.

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace torqly {

class TQAutoPlay;

class GameApp {
public:
    struct Options {
        std::optional<int> seed;
        bool levelTest = false;
        int autoplay = 0;  // games for the bot; 0: no bot
        std::string gameLog;
        float tapInterval = 0.25f;
        bool journey = false;  // the bot plays the level journey
    };
    explicit GameApp(Options options);
    ~GameApp();

    // False (with an error line) when the game cannot start.
    bool Start(engine::Engine& eng);
    // After the loop: the bot's summary line on stdout.
    void Finish();

private:
    Options _options;
    std::unique_ptr<TQAutoPlay> _bot;
};

}  // namespace torqly
