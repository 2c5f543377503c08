/*
 * Each static call goes to the one implementation held in a function-local static, which is null
 * before Init and after ResetForTests.
 */
#include "platform/native/PNative.h"

#include "engine/Node.h"
#include "platform/native/PNativeEditor.h"

namespace platform {
namespace {

std::unique_ptr<IPNative>& Native() {
    static std::unique_ptr<IPNative> native;
    return native;
}

}  // namespace

void PNative::Init() {
    if (Native()) return;
    Init(std::make_unique<PNativeEditor>());
}

void PNative::Init(std::unique_ptr<IPNative> native) {
    // The first implementation stays: a later one is destroyed unused, and a null one leaves the
    // bridge open for another Init.
    if (Native() || !native) return;
    // Stored before its own Init runs, so calls made back into PNative from there reach it.
    Native() = std::move(native);
    Native()->Init();
    engine::Node::Create("PNative")->dontDestroyOnLoad = true;
}

void PNative::ShakeSoft() {
    if (Native()) Native()->ShakeSoft();
}

void PNative::ShakeRigid() {
    if (Native()) Native()->ShakeRigid();
}

void PNative::GetIDFA(std::function<void(const std::string&)> onComplete) {
    if (Native()) {
        Native()->GetIDFA(std::move(onComplete));
    } else if (onComplete) {
        onComplete("");  // no device yet: the caller stores its own stand-in id
    }
}

IPNative* PNative::native() {
    return Native().get();
}

void PNative::ResetForTests() {
    Native().reset();
}

}  // namespace platform
