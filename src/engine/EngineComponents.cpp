#include "engine/ComponentRegistry.h"

namespace engine {

// Each engine module registers its component classes here.
void RegisterEngineComponents() {}

}  // namespace engine
