#include "rules/TQConfig.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "core/Log.h"
#include "rules/TQCatalogCodec.h"

namespace torqly {

namespace {

struct Store {
    std::vector<TQ_FloorPtr> floors;
    std::vector<TQ_LevelPtr> levels;
    std::optional<std::filesystem::path> packagedRoot;  // the set is LoadPackaged's of this root
};

// A function-local static is built on the first call, so the store exists whichever code asks for
// it first, during static initialisation too.
Store& GetStore() {
    static Store store;
    return store;
}

// Stability matters for repeated ids: records 7a, 3, 7b become 3, 7a, 7b, so a scan by id still
// meets the record that came first.
template <class Ptr>
void SortById(std::vector<Ptr>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Ptr& a, const Ptr& b) { return a->id < b->id; });
}

}  // namespace

void TQConfig::Init(const TQConfigBean& cfg) {
    Store& store = GetStore();
    store.packagedRoot.reset();
    if (cfg.floors) {
        for (const auto& f : *cfg.floors)
            store.floors.push_back(std::make_shared<const TQ_Floor>(f));
    }
    if (cfg.levels) {
        for (const auto& l : *cfg.levels)
            store.levels.push_back(std::make_shared<const TQ_Level>(l));
    }
    SortById(store.floors);
    SortById(store.levels);
}

void TQConfig::Init(std::optional<std::string_view> floorText, std::optional<std::string_view> levelText) {
    TQConfigBean bean;
    // Both texts are decoded into the bean before the store is touched, so a level text that fails
    // does not leave the new floors behind on their own.
    if (floorText) bean.floors = TQCatalogCodec::ReadFloors(*floorText);
    if (levelText) bean.levels = TQCatalogCodec::ReadLevels(*levelText);
    Init(bean);
}

// The base class is built before the member, so the message reads the list while it is still whole
// and the move into _problems comes last. Seven problems give five texts and "; and 2 more".
CatalogUnusable::CatalogUnusable(std::vector<std::string> problems)
    : CatalogError([&] {
          // The first few name the fault; the log has every line.
          constexpr std::size_t SHOWN = 5;
          std::string message = "the catalogue set cannot be played: ";
          for (std::size_t i = 0; i < problems.size() && i < SHOWN; ++i)
              message += (i ? "; " : "") + problems[i];
          if (problems.size() > SHOWN)
              message += "; and " + std::to_string(problems.size() - SHOWN) + " more";
          return message;
      }()),
      _problems(std::move(problems)) {}

void TQConfig::Load(const std::vector<std::string_view>& floorTexts,
                    const std::vector<std::string_view>& levelTexts) {
    std::vector<TQ_FloorPtr> floors;
    std::vector<TQ_LevelPtr> levels;
    for (auto text : floorTexts) {
        for (auto& f : TQCatalogCodec::ReadFloors(text))
            floors.push_back(std::make_shared<const TQ_Floor>(std::move(f)));
    }
    for (auto text : levelTexts) {
        for (auto& l : TQCatalogCodec::ReadLevels(text))
            levels.push_back(std::make_shared<const TQ_Level>(std::move(l)));
    }
    auto problems = SetProblems(floors, levels);
    if (!problems.empty()) {
        for (const auto& problem : problems)
            engine::Log::Error("[TQConfig] " + problem);
        throw CatalogUnusable(std::move(problems));
    }
    SortById(floors);
    SortById(levels);
    Store& store = GetStore();
    store.floors = std::move(floors);
    store.levels = std::move(levels);
    store.packagedRoot.reset();
}

void TQConfig::LoadPackaged(const std::filesystem::path& root) {
    std::string floorText = TQCatalogCodec::ReadResourceText(root, FLOORS_PATH);
    std::string levelText = TQCatalogCodec::ReadResourceText(root, LEVELS_PATH);
    Load({floorText}, {levelText});
    GetStore().packagedRoot = root;
}

void TQConfig::UsePackaged(const std::filesystem::path& root) {
    if (GetStore().packagedRoot == root) return;
    Clear();
    LoadPackaged(root);
}

std::int64_t TQConfig::ReadBaseVersion(const std::filesystem::path& root) {
    std::string text = TQCatalogCodec::ReadResourceText(root, VERSION_PATH);
    auto first = text.find_first_not_of(" \t\r\n");
    auto last = text.find_last_not_of(" \t\r\n");
    std::int64_t version = 0;
    // Has to come before the pointers are formed, since npos is no valid offset into the text.
    if (first == std::string::npos) throw CatalogError(std::string(VERSION_PATH) + " is empty");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars skips no white space and stops at the first character that does not fit, hence
    // the trimming above and the test of ptr below: "42" with a line break gives 42, while "42 a"
    // stops at the blank and is refused. A number beyond 64 bits sets ec.
    auto [ptr, ec] = std::from_chars(begin, end, version);
    if (ec != std::errc{} || ptr != end)
        throw CatalogError(std::string(VERSION_PATH) + " is not one decimal integer: \"" +
                           std::string(begin, end) + "\"");
    return version;
}

// The reference is to the live list, which Init, Load and Clear change; copy a TQ_FloorPtr to hold
// on to a record beyond that.
const std::vector<TQ_FloorPtr>& TQConfig::floors() {
    return GetStore().floors;
}
const std::vector<TQ_LevelPtr>& TQConfig::levels() {
    return GetStore().levels;
}

TQ_FloorPtr TQConfig::GetFloor(std::int32_t floorId) {
    for (const auto& f : GetStore().floors) {
        if (f->id == floorId) return f;
    }
    std::string message = "TQConfig.GetFloor, not find id: " + std::to_string(floorId);
    engine::Log::Error(message);
    throw TQConfigNotFound(message);
}

TQ_LevelPtr TQConfig::GetLevel(std::int32_t levelId) {
    for (const auto& l : GetStore().levels) {
        if (l->id == levelId) return l;
    }
    std::string message = "TQConfig.GetLevel, not find id: " + std::to_string(levelId);
    engine::Log::Error(message);
    throw TQConfigNotFound(message);
}

void TQConfig::Clear() {
    GetStore().packagedRoot.reset();
    GetStore().floors.clear();
    GetStore().levels.clear();
}

std::vector<std::string> TQConfig::DealProblems() {
    return DealProblems(GetStore().floors);
}

std::vector<std::string> TQConfig::DealProblems(const std::vector<TQ_FloorPtr>& floors) {
    std::vector<std::string> problems;
    if (floors.empty()) {
        problems.push_back("the floor catalogue is empty");
        return problems;
    }
    if (std::none_of(floors.begin(), floors.end(),
                     [](const TQ_FloorPtr& f) { return f->id == GUIDE_FLOOR_ID; }))
        problems.push_back("no floor with id " + std::to_string(GUIDE_FLOOR_ID) +
                           " (the tutorial's first floor)");
    // Two different counts are used per type: the start needs enough records, repeated ids
    // included, while the floor that follows needs enough distinct ids.
    for (auto type : ALL_SIZE_TYPES) {
        auto have = std::count_if(floors.begin(), floors.end(),
                                  [&](const TQ_FloorPtr& f) { return f->type == type; });
        int need = StartFloorsNeeded(type);
        if (have < need)
            problems.push_back("the endless start needs " + std::to_string(need) + " floor(s) of size type " +
                               std::string(ToString(type)) + ", the catalogue has " + std::to_string(have));
        // After a floor of this type (id i) the last six dealt hold i and at most five other ids, so at
        // least six ids of other types besides i guarantee a valid next floor.
        std::set<std::int32_t> others;
        for (const auto& f : floors) {
            if (f->type != type) others.insert(f->id);
        }
        std::size_t fewest = others.size();
        for (const auto& f : floors) {
            // count is 1 when this floor's id also occurs under another type, where it would be
            // barred as a repeat. With ids 1 to 6 in others and a floor of this type with id 3,
            // only five remain, one short of the six needed.
            if (f->type == type) fewest = std::min(fewest, others.size() - others.count(f->id));
        }
        // With no floor of this type nothing can follow one, and the missing start floors were
        // already reported above.
        if (have > 0 && fewest < FOLLOW_IDS_NEEDED)
            problems.push_back("after a " + std::string(ToString(type)) + " floor the endless deal needs " +
                               std::to_string(FOLLOW_IDS_NEEDED) +
                               " other floor ids of other size types, the " + "catalogue has " +
                               std::to_string(fewest));
    }
    return problems;
}

std::vector<std::string> TQConfig::RecordProblems(const TQ_Floor& floor) {
    std::vector<std::string> problems;
    const std::string where = "floor " + std::to_string(floor.id) + ": ";
    auto type = static_cast<std::int32_t>(floor.type);
    if (type < 1 || type > 5) problems.push_back(where + "no size type");
    if (floor.glasses.empty()) problems.push_back(where + "has no panes");
    if (floor.glasses.size() > MAX_FLOOR_PANES)
        problems.push_back(where + std::to_string(floor.glasses.size()) + " panes, at most " +
                           std::to_string(MAX_FLOOR_PANES) + " fit a board");
    for (std::size_t i = 0; i < floor.glasses.size(); ++i) {
        if (floor.glasses[i].id <= 0) {
            problems.push_back(where + "pane " + std::to_string(i) + " has id " +
                               std::to_string(floor.glasses[i].id) + ", pane ids start at 1");
            // One bad pane is enough to refuse the floor, so the rest would only add lines. The
            // index in the message counts from 0.
            break;
        }
    }
    if (floor.holeCount < 0 || floor.holeCount > MAX_FLOOR_HOLES)
        problems.push_back(where + "holeCount " + std::to_string(floor.holeCount) + " is not 0 to " +
                           std::to_string(MAX_FLOOR_HOLES));
    return problems;
}

std::vector<std::string> TQConfig::RecordProblems(const TQ_Level& level) {
    std::vector<std::string> problems;
    const std::string where = "level " + std::to_string(level.id) + ": ";
    if (level.floors.empty()) problems.push_back(where + "no floors");
    if (level.floors.size() > MAX_LEVEL_FLOORS)
        problems.push_back(where + std::to_string(level.floors.size()) + " floors, at most " +
                           std::to_string(MAX_LEVEL_FLOORS));
    // The else keeps this to one line per level: 30001 is reported as no multiple of 3, 30003 as
    // over the bound, and 30000 passes.
    if (level.holeCount <= 0 || level.holeCount % 3 != 0)
        problems.push_back(where + "holeCount " + std::to_string(level.holeCount) +
                           " is not a positive multiple of 3");
    else if (level.holeCount > MAX_LEVEL_HOLES)
        problems.push_back(where + "holeCount " + std::to_string(level.holeCount) + " is over " +
                           std::to_string(MAX_LEVEL_HOLES));
    return problems;
}

std::vector<std::string> TQConfig::SetProblems(const std::vector<TQ_FloorPtr>& floors,
                                               const std::vector<TQ_LevelPtr>& levels) {
    std::vector<std::string> problems;
    // Takes the list by value so that its strings can be moved into the result.
    auto add = [&](std::vector<std::string> more) {
        problems.insert(problems.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
    };
    if (floors.size() > MAX_FLOORS)
        problems.push_back("floor catalogue: " + std::to_string(floors.size()) + " floors, at most " +
                           std::to_string(MAX_FLOORS));
    if (levels.size() > MAX_LEVELS)
        problems.push_back("level catalogue: " + std::to_string(levels.size()) + " levels, at most " +
                           std::to_string(MAX_LEVELS));
    if (!problems.empty()) return problems;  // not worth walking

    std::map<std::int32_t, std::int32_t> holesById;  // the first record of an id is the one dealt
    for (const auto& f : floors) {
        add(RecordProblems(*f));
        // emplace leaves an existing entry alone: with two floors of id 7 holding 3 and 6 holes,
        // the level sums use 3, from the record GetFloor would return.
        holesById.emplace(f->id, f->holeCount);
    }
    for (const auto& p : DealProblems(floors))
        problems.push_back("floor catalogue: " + p);
    for (const auto& l : levels) {
        add(RecordProblems(*l));
        const std::string where = "level " + std::to_string(l->id) + ": ";
        std::int64_t holes = 0;  // up to MAX_LEVEL_FLOORS * INT32_MAX: no overflow in 64 bits
        bool known = true;
        for (auto id : l->floors) {
            auto it = holesById.find(id);
            if (it == holesById.end()) {
                problems.push_back(where + "floor " + std::to_string(id) + " does not exist");
                known = false;
                break;
            }
            holes += it->second;
        }
        // The sum is compared only when it is complete and the floor count is within bounds;
        // otherwise the level already has a line. Floors with 4 and 5 holes match a level of 9,
        // while 4 and 3 give "holeCount 9 but its floors have 7 holes".
        if (known && l->floors.size() <= MAX_LEVEL_FLOORS && holes != l->holeCount)
            problems.push_back(where + "holeCount " + std::to_string(l->holeCount) + " but its floors have " +
                               std::to_string(holes) + " holes");
    }
    return problems;
}

// Two each for Small and Middle and one for each of the other three types make up the seven start
// floors.
int TQConfig::StartFloorsNeeded(TQ_Floor::SizeType type) {
    switch (type) {
        case TQ_Floor::SizeType::Small:
        case TQ_Floor::SizeType::Middle:
            return 2;
        default:
            return 1;
    }
}

}  // namespace torqly
