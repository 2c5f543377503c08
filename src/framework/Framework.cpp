/*
 * Starts the framework's class-wide services and clears them between tests. Init makes the
 * app-loop hub before the main-thread queue. ResetForTests drops the state of each service in turn
 * and builds nothing again, so a test that needs the hub has to call Init once more.
 */
#include "framework/Framework.h"

#include "framework/audio/AudioManager.h"

#include "engine/Routine.h"
#include "framework/loop/AppLoopEvent.h"
#include "framework/loop/EventManager.h"
#include "framework/loop/Loom.h"
#include "framework/loop/Timer.h"
#include "framework/net/NetworkWait.h"
#include "framework/net/RequestKit.h"
#include "framework/net/NetTimeUtil.h"
#include "framework/pool/NodeFactory.h"
#include "framework/pool/ObjectPoolRoot.h"
#include "framework/pool/PoolArena.h"
#include "framework/res/ConfigHelper.h"
#include "framework/ui/DialogManager.h"
#include "framework/ui/DialogRoot.h"

namespace quorin {

void Framework::Init() {
    AppLoopEvent::Init();
    Loom::Init();
}

void Framework::ResetForTests() {
    // Routines first: they may point into pooled step tasks.
    engine::Routine::Reset();
    AudioManager::ResetForTests();
    DialogManager::ResetForTests();
    DialogRoot::ResetForTests();
    Loom::ResetForTests();
    AppLoopEvent::ResetForTests();
    EventManager::ResetForTests();
    Timer::ResetForTests();
    RequestKit::ResetDefault();
    NetworkWait::ResetForTests();
    // The factory and the pools go after the audio manager, whose tables still refer to pooled
    // players until its own reset.
    NodeFactory::Reset();
    ObjectPoolRoot::ResetForTests();
    PoolArena::Reset();
    NetTimeUtil::ResetForTests();
    ConfigHelper::ResetForTests();
}

}  // namespace quorin
