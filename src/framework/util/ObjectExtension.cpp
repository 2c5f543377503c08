#include "framework/util/ObjectExtension.h"

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "framework/loop/Timer.h"
#include "framework/util/Log.h"

namespace quorin {

engine::Node* ObjectExtension::Instantiate(const engine::Node* obj) {
    if (!obj) return nullptr;
    return engine::Resources::Instantiate(*obj, nullptr);
}

engine::Node* ObjectExtension::Name(engine::Node* obj, std::string name) {
    if (obj) obj->name = std::move(name);
    return obj;
}

void ObjectExtension::Destroy(engine::Object* obj, float defaultDelay) {
    if (!obj) return;
    if (defaultDelay <= 0 || !engine::Scene::Active()) {
        if (defaultDelay > 0)
            Log::W("ObjectExtension", "no running scene for a delayed destroy: destroying now");
        engine::Node::Destroy(obj);
        return;
    }
    // The target may die first: the timer then has nothing left to do.
    engine::Ref<engine::Object> target(obj);
    Timer::Pop()
        ->Delay(defaultDelay)
        ->Action([target] {
            if (target) engine::Node::Destroy(target.get());
        })
        ->Execute();
}

engine::Node* ObjectExtension::KeepOnSceneLoad(engine::Node* obj) {
    if (obj) obj->root()->dontDestroyOnLoad = true;
    return obj;
}

}  // namespace quorin
