#pragma once
// The game as the app runs it: installs the game, chooses what the loading screen starts (endless
// games, or a level game for the test entry).

#include <optional>

namespace torqly {

class GameApp {
public:
    struct Options {
        std::optional<int> seed;
        bool levelTest = false;
    };
    explicit GameApp(Options options);
    ~GameApp();

    // False (with an error line) when the game cannot start.
    bool Start();

private:
    Options _options;
};

}  // namespace torqly
