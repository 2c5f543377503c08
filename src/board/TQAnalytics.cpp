#include "board/TQAnalytics.h"

#include <stdexcept>

#include "board/GameArea.h"
#include "board/TQBoard.h"
#include "core/Log.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Time.h"
#include "rules/G.h"
#include "rules/TQScore.h"

namespace torqly {

namespace {
// A function-local static is built on first use, so a sink can be installed at any point of
// start-up.
TQAnalytics::Sink& SinkSlot() {
    static TQAnalytics::Sink sink;
    return sink;
}
}  // namespace

void TQAnalytics::Params::emplace_back(std::string_view key, std::int32_t value) {
    if (_size == CAPACITY) throw std::length_error("TQAnalytics::Params: more than 8 parameters");
    _entries[_size++] = {key, value};
}

TQAnalytics::TQAnalytics(std::int32_t mode) : startTime(engine::Time::time()), _mode(mode) {}

void TQAnalytics::SetSink(Sink sink) {
    SinkSlot() = std::move(sink);
}
void TQAnalytics::ResetSink() {
    SinkSlot() = nullptr;
}

// Whole seconds since the record was created, with the fraction cut off: 12.9 becomes 12.
std::int32_t TQAnalytics::Time() const {
    return static_cast<std::int32_t>(engine::Time::time() - startTime);
}

TQAnalytics::Params TQAnalytics::GetBaseParam() const {
    Params p;
    p.emplace_back("game_id", PlayerData::countInfo().gameEndlessTotal);
    p.emplace_back("mode", _mode);
    FirstLay top;
    if (GameArea* area = TQBoard::gameArea()) top = area->GetTopFloor();
    p.emplace_back("firstlay_id", top.id);
    p.emplace_back("firstlay_idx", top.idx);
    return p;
}

void TQAnalytics::Track(const std::string& name, const Params& params) const {
    if (const Sink& sink = SinkSlot()) {
        try {
            sink(name, params);
        } catch (const std::exception& e) {
            engine::Log::Error("[TQAnalytics] " + name + ": " + e.what());
        }
        return;
    }
    std::string line = "[TQAnalytics] " + name;
    for (const auto& [k, v] : params)
        line.append(" ").append(k).append("=").append(std::to_string(v));
    engine::Log::Info(line);
}

void TQAnalytics::LogGameStart() {
    Params p = GetBaseParam();
    p.emplace_back("start_num_day", PlayerData::countInfo().gameEndlessCountToday);
    p.emplace_back("start_num_session", G::Get().gameCountEndlessAfterLaunch);
    Track("game_start", p);
}

void TQAnalytics::LogGamePause() {
    Params p = GetBaseParam();
    p.emplace_back("time", Time());
    Track("game_pause", p);
}

// deadNum goes out as it stands, so it has to be raised before this call for the number to include
// this death.
void TQAnalytics::LogGameDie() {
    Params p = GetBaseParam();
    p.emplace_back("time", Time());
    p.emplace_back("num", deadNum);
    Track("game_die", p);
}

void TQAnalytics::LogGameRelive() {
    Params p = GetBaseParam();
    p.emplace_back("time", Time());
    p.emplace_back("num", deadNum);
    p.emplace_back("relive_num_day", PlayerData::countInfo().reliveNumToday);
    p.emplace_back("relive_num_session", G::Get().reliveNumAfterLaunch);
    Track("game_relive", p);
}

void TQAnalytics::LogGameClearPopup() {
    Track("game_clear_popup", GetBaseParam());
}

void TQAnalytics::LogGameClear() {
    Params p = GetBaseParam();
    p.emplace_back("clear_num_day", PlayerData::countInfo().clearNumToday);
    p.emplace_back("clear_num_session", G::Get().clearNumAfterLaunch);
    Track("game_clear", p);
}

void TQAnalytics::LogGameOver() {
    Params p = GetBaseParam();
    p.emplace_back("time", Time());
    // Stays 0 when this record is not the current one or the game has no score object.
    std::int32_t score = 0;
    // The record outlives its game's score; only the current game's score is read.
    if (TQBoard::ana() == this)
        if (TQScore* s = TQBoard::score()) score = s->totalScore;
    p.emplace_back("score", score);
    p.emplace_back("max_score", PlayerData::countInfo().historyMaxScore);
    Track("game_over", p);
}

}  // namespace torqly
