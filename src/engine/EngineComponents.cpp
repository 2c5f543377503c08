#include "engine/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

// Each engine module registers its component classes here.
void RegisterEngineComponents() {
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasScaler>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<Text>();
}

}  // namespace engine
