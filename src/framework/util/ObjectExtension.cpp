#include "framework/util/ObjectExtension.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Time.h"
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
    engine::Engine* eng = engine::Engine::Current();
    if (defaultDelay <= 0 || !eng) {
        if (defaultDelay > 0)
            Log::W("ObjectExtension", "no running engine for a delayed destroy: destroying now");
        engine::Node::Destroy(obj);
        return;
    }
    // One Update hook per delayed destroy; it removes itself once done or once the target is gone.
    double due = engine::Time::timeAsDouble() + defaultDelay;
    auto hookId = std::make_shared<int>(0);
    engine::Ref<engine::Object> target(obj);
    *hookId = eng->AddHook(engine::FramePhase::Update, [eng, hookId, target, due] {
        if (!target) {
            eng->RemoveHook(*hookId);
            return;
        }
        if (engine::Time::timeAsDouble() + 1e-9 < due) return;
        eng->RemoveHook(*hookId);
        engine::Node::Destroy(target.get());
    });
}

engine::Node* ObjectExtension::KeepOnSceneLoad(engine::Node* obj) {
    if (obj) obj->root()->dontDestroyOnLoad = true;
    return obj;
}

}  // namespace quorin
