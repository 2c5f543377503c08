#include "engine/Object.h"

#include <atomic>

#include "engine/BlockPool.h"

namespace engine {
namespace {
std::atomic<std::int64_t> g_nextInstanceId{1};
}

Object::Object()
    : _instanceId(g_nextInstanceId++),
      _life(std::allocate_shared<ObjectLife>(BlockPoolAllocator<ObjectLife>(), ObjectLife{this})) {}

Object::~Object() {
    _life->object = nullptr;
}

}  // namespace engine
