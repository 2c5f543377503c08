#pragma once

#include <cstdint>

namespace torqly {

enum class GameMode : std::int32_t {
    Level = 1,    // a fixed list of floors and boxes from a level record; won when all boxes are done
    Endless = 2,  // floors and colours drawn without end; ends only when the cache row is full
};

}  // namespace torqly
