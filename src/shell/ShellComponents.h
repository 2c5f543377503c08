#pragma once

namespace torqly {

// Registers the shell's components (dialog widgets, toasts, the sample dialog) with the
// component registry, together with the framework's UI components they build on.
void RegisterShellComponents();

}  // namespace torqly
