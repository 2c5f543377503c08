/*
 * Makes the board's component classes known to the engine's registry, with one Register call for
 * each class. No component is created here; the registry just learns the types, so that templates
 * built later can refer to them.
 */
#include "board/BoardComponents.h"

#include "board/Deadline.h"
#include "board/GameArea.h"
#include "board/GameAreaFloor.h"
#include "board/PropBox.h"
#include "board/PropHammer.h"
#include "board/PropHole.h"
#include "board/ScoreItem.h"
#include "board/ScrewCacheArea.h"
#include "board/ScrewToolBox.h"
#include "board/TQGameSizeAdapter.h"
#include "board/TQ_GlassItem.h"
#include "board/TQ_ScrewItem.h"
#include "board/ToolBoxsArea.h"
#include "board/TopMaxScore.h"
#include "board/TopPauseButton.h"
#include "board/TopScore.h"
#include "board/UnlockBoxBtn.h"
#include "engine/ComponentRegistry.h"

namespace torqly {

// Call it before the first board template is built. A new board component needs its header above
// and a line here, or a template that names it finds no class registered for it.
void RegisterBoardComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<GameArea>();
    ComponentRegistry::Register<GameAreaFloor>();
    ComponentRegistry::Register<Deadline>();
    ComponentRegistry::Register<TQ_GlassItem>();
    ComponentRegistry::Register<TQ_ScrewItem>();
    ComponentRegistry::Register<ToolBoxsArea>();
    ComponentRegistry::Register<ScrewToolBox>();
    ComponentRegistry::Register<UnlockBoxBtn>();
    ComponentRegistry::Register<ScrewCacheArea>();
    ComponentRegistry::Register<ScoreItem>();
    ComponentRegistry::Register<TopScore>();
    ComponentRegistry::Register<TopMaxScore>();
    ComponentRegistry::Register<TopPauseButton>();
    ComponentRegistry::Register<TQGameSizeAdapter>();
    ComponentRegistry::Register<PropHole>();
    ComponentRegistry::Register<PropBox>();
    ComponentRegistry::Register<PropHammer>();
}

}  // namespace torqly
