#include "engine/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Each engine module registers its component classes here.
void RegisterEngineComponents() {
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Canvas>();
}

}  // namespace engine
