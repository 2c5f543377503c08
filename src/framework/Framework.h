#pragma once
// Start-up and test reset of the framework's class-wide services.

namespace quorin {

class Framework {
public:
    // Creates the app-loop hub and the main-thread queue (run once after the engine exists).
    static void Init();
    // Forgets every class-wide service: routines, pools and their items, queues, callback lists,
    // timer settings, the shared request kit and the network wait, the node factory, the audio manager,
    // the dialog manager, the dialog root, the network time and the configuration cache.
    // Nothing taken from a pool may be used afterwards.
    static void ResetForTests();
};

}  // namespace quorin
