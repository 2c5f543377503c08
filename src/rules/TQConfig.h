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
    // Reads the packaged floor and level catalogues under a resource root and appends them. Raises
    // CatalogError when a file is missing or does not decode; logs one error per dealing problem.
    static void LoadPackaged(const std::filesystem::path& root);
    // The packaged base version ("Config/cfg_verion": one decimal 64-bit integer).
    static std::int64_t ReadBaseVersion(const std::filesystem::path& root);

    static const std::vector<TQ_FloorPtr>& floors();
    static const std::vector<TQ_LevelPtr>& levels();

    // The first record with the id; logs and raises TQConfigNotFound when there is none.
    static TQ_FloorPtr GetFloor(std::int32_t floorId);
    static TQ_LevelPtr GetLevel(std::int32_t levelId);
    static void Clear();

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
