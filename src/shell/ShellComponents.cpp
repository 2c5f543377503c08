/*
 * Hands the shell's component types, one by one as template arguments, to the engine's component
 * registry, after the framework's own UI types. To add a component here, include its header above
 * and give it a Register line in the function below; a type without such a line is not registered
 * by this call.
 */
#include "shell/ShellComponents.h"

#include "engine/ComponentRegistry.h"
#include "framework/ui/UIComponents.h"
#include "shell/ButtonEffect.h"
#include "shell/DebugFPS_.h"
#include "shell/GameMain.h"
#include "shell/LoadingDialog.h"
#include "shell/SampleDialog.h"
#include "shell/SettingSwitchBtn.h"
#include "shell/ToastItem.h"
#include "shell/ToastMgr.h"
#include "shell/UISortOrderUtil.h"

namespace torqly {

void RegisterShellComponents() {
    quorin::RegisterUIComponents();
    engine::ComponentRegistry::Register<ButtonEffect>();
    engine::ComponentRegistry::Register<ToastItem>();
    engine::ComponentRegistry::Register<ToastMgr>();
    engine::ComponentRegistry::Register<UISortOrderUtil>();
    engine::ComponentRegistry::Register<DebugFPS_>();
    engine::ComponentRegistry::Register<SampleDialog>();
    engine::ComponentRegistry::Register<GameMain>();
    engine::ComponentRegistry::Register<LoadingDialog>();
    engine::ComponentRegistry::Register<SettingSwitchBtn>();
}

}  // namespace torqly
