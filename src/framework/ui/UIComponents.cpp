#include "framework/ui/UIComponents.h"

#include "engine/ComponentRegistry.h"
#include "framework/ui/DialogRoot.h"

namespace quorin {

void RegisterUIComponents() {
    engine::ComponentRegistry::Register<DialogRoot>();
}

}  // namespace quorin
