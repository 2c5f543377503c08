#include "board/TQBoard.h"

#include "board/GameArea.h"
#include "board/ScrewCacheArea.h"
#include "board/ToolBoxsArea.h"
#include "board/TopScore.h"
#include "core/Log.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioSourceCell.h"
#include "rules/G.h"
#include "rules/TQCtrl.h"

namespace torqly {

namespace {

struct State {
    TQBoard::Services services;
    engine::Ref<GameArea> gameArea;
    engine::Ref<ToolBoxsArea> toolBoxsArea;
    engine::Ref<ScrewCacheArea> screwCacheArea;
    engine::Ref<TopScore> topScore;
};

// Built on first use, so services can be installed before any screen exists.
State& S() {
    static State state;
    return state;
}

engine::Object& Game() {
    static engine::Object game;
    return game;
}

}  // namespace

bool TQBoard::isInPropHammer = false;

TQBoard::Services& TQBoard::services() {
    return S().services;
}

GameArea* TQBoard::gameArea() {
    return S().gameArea.get();
}
ToolBoxsArea* TQBoard::toolBoxsArea() {
    return S().toolBoxsArea.get();
}
ScrewCacheArea* TQBoard::screwCacheArea() {
    return S().screwCacheArea.get();
}
TopScore* TQBoard::topScore() {
    return S().topScore.get();
}

// Replaces all four links together; a part passed as nullptr is unlinked.
void TQBoard::SetParts(GameArea* gameArea, ToolBoxsArea* toolBoxsArea, ScrewCacheArea* screwCacheArea,
                       TopScore* topScore) {
    S().gameArea = gameArea;
    S().toolBoxsArea = toolBoxsArea;
    S().screwCacheArea = screwCacheArea;
    S().topScore = topScore;
}

std::uint32_t TQBoard::gameSerial() {
    return Game().life()->generation;
}
void TQBoard::NextGame() {
    Game().InvalidateRefs();
}
const engine::Object* TQBoard::game() {
    return &Game();
}

TQCtrl* TQBoard::ctrl() {
    return G::Get().tqCtrl.get();
}
TQScore* TQBoard::score() {
    TQCtrl* c = ctrl();
    return c ? c->score.get() : nullptr;
}
TQPropScrewCache* TQBoard::screwCache() {
    TQCtrl* c = ctrl();
    return c ? c->screwCache.get() : nullptr;
}
TQAnalytics* TQBoard::ana() {
    TQCtrl* c = ctrl();
    return c ? c->ana.get() : nullptr;
}
// With no controller the answer is true, so callers get endless mode as the default.
bool TQBoard::isEndless() {
    TQCtrl* c = ctrl();
    return !c || c->isEndless();
}

// An unset service counts as no tutorial, in which case full boxes are cleared as usual.
bool TQBoard::IsGuideRunning() {
    const auto& f = S().services.isGuideRunning;
    return f && f();
}

void TQBoard::Toast(std::string_view text, float seconds) {
    if (const auto& f = S().services.toast) {
        f(text, seconds);
    } else {
        engine::Log::Info("[TQBoard] " + std::string(text));
    }
}

void TQBoard::Play(std::string_view sound) {
    // When no audio cell is handed out, the sound is skipped silently.
    if (quorin::AudioSourceCell* cell = quorin::AudioManager::PopAudioCell(sound)) cell->Play();
}

void TQBoard::Reset() {
    S() = State{};
    Game().InvalidateRefs();
    isInPropHammer = false;
}

}  // namespace torqly
