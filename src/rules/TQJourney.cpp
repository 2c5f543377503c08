#include "rules/TQJourney.h"

#include <memory>
#include <string>

#include "data/records/PlayerData.h"
#include "rules/G.h"
#include "rules/TQConfig.h"
#include "rules/TQEnter.h"

namespace torqly {
namespace {

// The journey's last game and its level; the game is the journey's only while it is the current one.
struct JourneyGame {
    std::weak_ptr<TQCtrl> ctrl;
    std::int32_t level = 0;
};
JourneyGame& Game() {
    static JourneyGame game;
    return game;
}

std::int32_t LastLevel() {
    const auto& levels = TQConfig::levels();
    return levels.empty() ? 0 : levels.back()->id;
}

}  // namespace

bool TQJourney::CheckRecord() {
    const LevelInfo& info = PlayerData::levelInfo();
    const std::int32_t last = LastLevel();
    std::string problem;
    for (auto [name, id] : {std::pair{"maxLevel", info.maxLevel}, std::pair{"curLevel", info.curLevel}}) {
        if (id < 0 || id > last) {
            problem = std::string(name) + " " + std::to_string(id) + " is past the level catalogue's end (" +
                      std::to_string(last) + ")";
            break;
        }
    }
    if (problem.empty()) return true;
    PlayerData::Refuse<LevelInfo>(problem);
    return false;
}

std::int32_t TQJourney::NextLevel() {
    const auto& levels = TQConfig::levels();
    const std::int32_t won = PlayerData::levelInfo().maxLevel;
    for (const TQ_LevelPtr& level : levels)
        if (level->id > won) return level->id;
    return levels.empty() ? 0 : levels.back()->id;
}

void TQJourney::Start(std::int32_t levelId) {
    LevelInfo& info = PlayerData::levelInfo();
    Game() = {};
    TQEnter::StartLevel(levelId);
    Game() = {G::Get().tqCtrl, levelId};
    if (info.curLevel != levelId) {
        info.curLevel = levelId;
        info.Save();
    }
}

void TQJourney::StartNext() {
    Start(NextLevel());
}

void TQJourney::StartAgain(std::int32_t levelId) {
    if (levelId != 0)
        Start(levelId);
    else
        TQEnter::StartNextGame();
}

std::int32_t TQJourney::CurrentLevel() {
    const std::shared_ptr<TQCtrl>& current = G::Get().tqCtrl;
    if (!current || Game().ctrl.lock() != current) return 0;
    return Game().level;
}

std::int32_t TQJourney::OnWon() {
    const std::int32_t level = CurrentLevel();
    if (level == 0) return 0;
    LevelInfo& info = PlayerData::levelInfo();
    if (level > info.maxLevel) {
        info.maxLevel = level;
        // A won level is never played twice because of a crash.
        if (info.Save()) PlayerData::Flush();
    }
    return level;
}

void TQJourney::Reset() {
    Game() = {};
}

}  // namespace torqly
