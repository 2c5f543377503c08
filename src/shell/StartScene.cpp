#include "shell/StartScene.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Window.h"
#include "framework/net/NetworkWait.h"
#include "framework/net/RequestKit.h"
#include "shell/GameMain.h"

namespace torqly {

namespace {

// A window shows the portrait layout: wider windows get bars beside it; the icon is a screw head.
void DressWindow() {
    engine::RenderSystem* render = engine::RenderSystem::Current();
    if (!render) return;
    render->SetMaxAspect(PORTRAIT_ASPECT);
    engine::Window* window = render->window();
    if (!window) return;
    if (auto icon = engine::SpriteAtlas::FindSprite(ICON_ATLAS, ICON_SPRITE)) window->SetIcon(*icon);
}

}  // namespace

engine::Node* OpenStartScene(engine::Engine& eng) {
    DressWindow();
    // A manifest server that accepts the connection and never answers holds the first game for at most
    // (RETRY + 1) attempts of this length.
    quorin::RequestKit::Default().SetTimeout(REQUEST_TIMEOUT);
    quorin::NetworkWait::AddHeadlessFrameWait(eng).Release();  // for the engine's life
    engine::Node* root = engine::Node::Create("GameMain");
    root->AddComponent<GameMain>();
    return root;
}

}  // namespace torqly
