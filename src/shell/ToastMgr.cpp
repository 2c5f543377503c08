/*
 * Turns a message into a pooled toast: the static Show finds the scene's manager, and ShowToast
 * pops an item, places it under this node, shows the text and sets a timer that later hides it.
 */
#include "shell/ToastMgr.h"

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "framework/loop/Timer.h"
#include "framework/pool/NodePool.h"
#include "shell/ToastItem.h"

namespace torqly {

ToastItem* ToastMgr::Show(std::string_view str, float duration) {
    ToastMgr* mgr = instance();
    return mgr ? mgr->ShowToast(str, duration) : nullptr;
}

void ToastMgr::OnInit() {
    engine::Node* n = node();
    n->anchorMin = {0, 0};
    n->anchorMax = {1, 1};
    n->anchoredPosition = {0, 0};
    n->sizeDelta = {0, 0};
}

ToastItem* ToastMgr::ShowToast(std::string_view str, float duration) {
    // Splits at the last slash: "Toast/ToastItem" gives the name "ToastItem" and the directory
    // "Toast"; without a slash the directory is empty.
    std::string path = templatePath;
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    auto& pool = quorin::NodePool<ToastItem>::instance();
    pool.Init(name, directory);

    ToastItem* item = pool.Pop(name);
    engine::Node* n = item->node();
    n->SetParent(node(), false);
    n->SetAsLastSibling();  // the newest toast draws over older ones
    n->localScale = {1, 1};
    n->anchoredPosition = item->templatePosition();
    item->Show(str);

    engine::Ref<ToastItem> ref = item;
    // Read after item->Show, which raises the number. If the toast is reused before the timer
    // fires, the numbers differ and the new showing is not cut short.
    int id = item->showId();
    quorin::Timer::Pop()
        ->Delay(duration)
        ->Action([ref, id] {
            if (ToastItem* t = ref.get(); t && t->showId() == id && !t->isRecycled) t->Hide();
        })
        ->Execute();
    return item;
}

void ToastMgr::Properties(engine::PropertyArchive& a) {
    Component::Properties(a);
    a.Property("template", templatePath);
}

}  // namespace torqly
