#include "rules/TQConfig.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "core/Log.h"
#include "rules/TQCatalogCodec.h"

namespace torqly {

namespace {

struct Store {
    std::vector<TQ_FloorPtr> floors;
    std::vector<TQ_LevelPtr> levels;
};

Store& GetStore() {
    static Store store;
    return store;
}

template <class Ptr>
void SortById(std::vector<Ptr>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Ptr& a, const Ptr& b) { return a->id < b->id; });
}

}  // namespace

void TQConfig::Init(const TQConfigBean& cfg) {
    Store& store = GetStore();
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
    if (floorText) bean.floors = TQCatalogCodec::ReadFloors(*floorText);
    if (levelText) bean.levels = TQCatalogCodec::ReadLevels(*levelText);
    Init(bean);
}

void TQConfig::LoadPackaged(const std::filesystem::path& root) {
    std::string floorText = TQCatalogCodec::ReadResourceText(root, FLOORS_PATH);
    std::string levelText = TQCatalogCodec::ReadResourceText(root, LEVELS_PATH);
    Init(std::string_view(floorText), std::string_view(levelText));
    for (const auto& problem : DealProblems())
        engine::Log::Error("[TQConfig] " + problem);
}

std::int64_t TQConfig::ReadBaseVersion(const std::filesystem::path& root) {
    std::string text = TQCatalogCodec::ReadResourceText(root, VERSION_PATH);
    auto first = text.find_first_not_of(" \t\r\n");
    auto last = text.find_last_not_of(" \t\r\n");
    std::int64_t version = 0;
    if (first == std::string::npos) throw CatalogError(std::string(VERSION_PATH) + " is empty");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    auto [ptr, ec] = std::from_chars(begin, end, version);
    if (ec != std::errc{} || ptr != end)
        throw CatalogError(std::string(VERSION_PATH) + " is not one decimal integer: \"" +
                           std::string(begin, end) + "\"");
    return version;
}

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
            if (f->type == type) fewest = std::min(fewest, others.size() - others.count(f->id));
        }
        if (have > 0 && fewest < FOLLOW_IDS_NEEDED)
            problems.push_back("after a " + std::string(ToString(type)) + " floor the endless deal needs " +
                               std::to_string(FOLLOW_IDS_NEEDED) +
                               " other floor ids of other size types, the " + "catalogue has " +
                               std::to_string(fewest));
    }
    for (const auto& f : floors) {
        if (f->glasses.empty()) problems.push_back("floor " + std::to_string(f->id) + " has no panes");
    }
    return problems;
}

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
