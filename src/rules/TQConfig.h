#pragma once
// The process-wide store of the floor and level catalogues. Records are shared, immutable and
// replaced as a whole: a sequence keeps its floors alive even if the store is cleared meanwhile.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rules/TQCatalogCodec.h"
#include "rules/TQ_Floor.h"
#include "rules/TQ_Level.h"

namespace torqly {

// The argument of TQConfig::Init: either list may be absent.
struct TQConfigBean {
    std::optional<std::vector<TQ_Floor>> floors;
    std::optional<std::vector<TQ_Level>> levels;
};

// Raised for an id the store does not hold.
class TQConfigNotFound : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Raised when a catalogue set decodes but cannot be played; the store keeps what it held.
class CatalogUnusable : public CatalogError {
public:
    explicit CatalogUnusable(std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return _problems; }

private:
    std::vector<std::string> _problems;
};

class TQConfig {
public:
    // Resource paths of the packaged base set.
    static constexpr std::string_view FLOORS_PATH = "Config/Floors/Floors1_100.json";
    static constexpr std::string_view LEVELS_PATH = "Config/Levels/Levels1_1000.json";
    static constexpr std::string_view VERSION_PATH = "Config/cfg_verion";
    // The first floor of the tutorial game.
    static constexpr std::int32_t GUIDE_FLOOR_ID = 48;

    // Appends the given records, then sorts both lists by id. Records already stored stay.
    static void Init(const TQConfigBean& cfg);
    // Decodes catalogue texts (Base64 of gzip of JSON) and appends them; either may be absent.
    // Raises CatalogError for a text that does not decode; then nothing is stored.
    static void Init(std::optional<std::string_view> floorText, std::optional<std::string_view> levelText);
    // Decodes a whole catalogue set (each catalogue may span several files), checks it (SetProblems)
    // and, when it can be played, replaces the store with it. Raises CatalogError for a text that does
    // not decode and CatalogUnusable for a set that cannot be played; either way the store is unchanged,
    // so the caller can fall back to another set.
    static void Load(const std::vector<std::string_view>& floorTexts,
                     const std::vector<std::string_view>& levelTexts);
    // Load of the packaged floor and level catalogues under a resource root; CatalogError also when a
    // file is missing.
    static void LoadPackaged(const std::filesystem::path& root);
    // The store holds the packaged catalogues of root: kept when LoadPackaged(root) filled it and
    // nothing replaced them since, else cleared and loaded (the catalogues are decoded once).
    static void UsePackaged(const std::filesystem::path& root);
    // The packaged base version ("Config/cfg_verion": one decimal 64-bit integer).
    static std::int64_t ReadBaseVersion(const std::filesystem::path& root);

    static const std::vector<TQ_FloorPtr>& floors();
    static const std::vector<TQ_LevelPtr>& levels();

    // The first record with the id; logs and raises TQConfigNotFound when there is none.
    static TQ_FloorPtr GetFloor(std::int32_t floorId);
    static TQ_LevelPtr GetLevel(std::int32_t levelId);
    static void Clear();

    // What keeps a set from being played, one line each; empty when it can be. Every record within its
    // bounds (RecordProblems), the endless deal possible (DealProblems), every level naming existing
    // floors whose hole counts add up to its own.
    static std::vector<std::string> SetProblems(const std::vector<TQ_FloorPtr>& floors,
                                                const std::vector<TQ_LevelPtr>& levels);
    // What is wrong with one record on its own: counts out of bounds, pane ids below 1, no size type,
    // a level hole count that is no positive multiple of 3. Prefixed "floor {id}: " / "level {id}: ".
    static std::vector<std::string> RecordProblems(const TQ_Floor& floor);
    static std::vector<std::string> RecordProblems(const TQ_Level& level);
    // Bounds of a playable set. Far beyond what a board shows; they keep a damaged or hostile file
    // from costing unbounded memory or time.
    static constexpr std::size_t MAX_FLOORS = 10000;
    static constexpr std::size_t MAX_LEVELS = 100000;
    static constexpr std::size_t MAX_FLOOR_PANES = 100;
    static constexpr std::int32_t MAX_FLOOR_HOLES = 400;
    static constexpr std::size_t MAX_LEVEL_FLOORS = 1000;
    static constexpr std::int32_t MAX_LEVEL_HOLES = 30000;  // 10000 boxes

    // What keeps the stored floors from being dealt in an endless game, one line each; empty when fine.
    static std::vector<std::string> DealProblems();
    static std::vector<std::string> DealProblems(const std::vector<TQ_FloorPtr>& floors);
    // Floors of a size type among the seven endless start floors.
    static int StartFloorsNeeded(TQ_Floor::SizeType type);
    // A next floor differs in type from the last and in id from the last six: after any floor at least
    // this many distinct ids of other types guarantee that one qualifies.
    static constexpr std::size_t FOLLOW_IDS_NEEDED = 6;
};

}  // namespace torqly
