// Test helper: writes one raw text into a data folder's store, as a damaged or foreign writer would.
//   store-put DIR KEY VALUE

#include <iostream>

#include "engine/store/KeyValueStore.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: store-put DIR KEY VALUE\n";
        return 2;
    }
    engine::KeyValueStore store;
    if (!store.OpenExisting(argv[1])) {
        std::cerr << store.LastError() << "\n";
        return 3;
    }
    store.SetString(argv[2], argv[3]);
    return store.Flush() ? 0 : 1;
}
