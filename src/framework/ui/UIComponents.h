#pragma once

namespace quorin {

// Registers the framework's UI components (DialogRoot) with the component registry.
void RegisterUIComponents();

}  // namespace quorin
