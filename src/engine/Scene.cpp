#include "engine/Scene.h"

#include <algorithm>

#include "core/Log.h"
#include "engine/Node.h"

namespace engine {
namespace {
// Hands out a reference so that the constructor, the destructor and SetActive all write the same
// pointer.
Scene*& ActiveSlot() {
    static Scene* active = nullptr;
    return active;
}
}  // namespace

Scene::Scene() {
    // The first scene built becomes the active one; a later one must be passed to SetActive while
    // the slot is taken.
    if (!ActiveSlot()) ActiveSlot() = this;
}

Scene::~Scene() {
    // Runs before the slot is emptied, so hooks fired by the destruction still find this scene
    // through Active() if it was the active one.
    Clear();
    if (ActiveSlot() == this) ActiveSlot() = nullptr;
}

Scene* Scene::Active() {
    return ActiveSlot();
}
void Scene::SetActive(Scene* scene) {
    ActiveSlot() = scene;
}

// Splits off the first path segment: "Canvas/Panel" looks for a root named "Canvas" and asks it
// for "Panel". Without a slash the whole path is the root's name.
Node* Scene::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : _roots) {
        if (r->name != first || r->isDestroying()) continue;
        if (slash == std::string_view::npos) return r.get();
        // A miss goes on to the next root, so several roots with the same name are tried in order.
        if (Node* n = r->Find(path.substr(slash + 1))) return n;
    }
    return nullptr;
}

void Scene::AddRoot(std::unique_ptr<Node> node, int index) {
    HierarchyChanged();
    node->_parent = nullptr;
    node->_isRoot = true;
    node->SetSceneRecursive(this);
    if (index < 0 || index >= static_cast<int>(_roots.size())) {
        _roots.push_back(std::move(node));
    } else {
        _roots.insert(_roots.begin() + index, std::move(node));
    }
}

std::unique_ptr<Node> Scene::RemoveRoot(Node* node) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [node](auto& p) { return p.get() == node; });
    if (it == _roots.end()) return nullptr;
    HierarchyChanged();
    auto owned = std::move(*it);
    _roots.erase(it);
    return owned;
}

int Scene::RootIndex(const Node* node) const {
    for (std::size_t i = 0; i < _roots.size(); ++i)
        if (_roots[i].get() == node) return static_cast<int>(i);
    return -1;
}

void Scene::QueueDestroy(Object* object) {
    // Keeps the life record rather than the object's address, so RunEndOfFrame can tell when the
    // object has gone in the meantime.
    _pendingDestroy.push_back(object->life());
}

void Scene::CollectActive(Node& node) {
    if (!node.activeInHierarchy()) return;
    for (auto& c : node._components) {
        if (!c->enabled() || !c->isAwake() || c->isDestroying()) continue;
        unsigned hooks = c->HookMask();
        // Start also marks the component started, which Update waits for: every new one is listed.
        if (!c->_started) _starts.push_back({c.get(), c.get()});
        if (hooks & HOOK_UPDATE) _updates.push_back({c.get(), c.get()});
        if (hooks & HOOK_FIXED_UPDATE) _fixedUpdates.push_back({c.get(), c.get()});
        if (hooks & HOOK_LATE_UPDATE) _lateUpdates.push_back({c.get(), c.get()});
    }
    for (auto& child : node._children)
        CollectActive(*child);
}

void Scene::RefreshHookLists() {
    if (_listsVersion == _hierarchyVersion) return;
    _listsVersion = _hierarchyVersion;
    _starts.clear();
    _updates.clear();
    _fixedUpdates.clear();
    _lateUpdates.clear();
    for (std::size_t i = 0; i < _roots.size(); ++i)
        CollectActive(*_roots[i]);
}

namespace {
// Depth-first search that stops at the first match, trying a node's own components before its
// children. A node being destroyed hides its whole subtree.
Component* FindIn(const Node& n, bool includeInactive, bool (*match)(const Component&)) {
    if (n.isDestroying() || (!includeInactive && !n.activeInHierarchy())) return nullptr;
    for (auto& c : n.components()) {
        if (c->isDestroying()) continue;
        if (!includeInactive && !c->enabled()) continue;
        if (match(*c)) return c.get();
    }
    for (int i = 0; i < n.childCount(); ++i)
        if (Component* found = FindIn(*n.GetChild(i), includeInactive, match)) return found;
    return nullptr;
}

// Appends matches to out in the same parent-first order and leaves what is already there, so one
// vector can gather the results of several roots.
void CollectIn(const Node& n, bool includeInactive, bool (*match)(const Component&),
               std::vector<Component*>& out) {
    if (!includeInactive && !n.activeInHierarchy()) return;
    for (auto& c : n.components())
        if (!c->isDestroying() && match(*c)) out.push_back(c.get());
    for (int i = 0; i < n.childCount(); ++i)
        CollectIn(*n.GetChild(i), includeInactive, match, out);
}
}  // namespace

Component* Scene::FindComponent(bool includeInactive, Match match) const {
    for (auto& r : _roots) {
        if (r->isDestroying()) continue;
        if (Component* found = FindIn(*r, includeInactive, match)) return found;
    }
    return nullptr;
}

std::vector<Component*> Scene::FindComponents(bool includeInactive, Match match) const {
    std::vector<Component*> out;
    for (auto& r : _roots)
        CollectIn(*r, includeInactive, match, out);
    return out;
}

void Scene::Walk(const std::function<bool(Node&)>& fn) const {
    // A named struct because the visitor has to call itself for the children.
    struct Walker {
        const std::function<bool(Node&)>& fn;
        void operator()(Node& n) const {
            if (!fn(n)) return;
            for (int i = 0; i < n.childCount(); ++i)
                (*this)(*n.GetChild(i));
        }
    };
    Walker walker{fn};
    // Indexing and rereading the size keep the loop valid when fn adds a root and the vector
    // reallocates.
    for (std::size_t i = 0; i < _roots.size(); ++i)
        walker(*_roots[i]);
}

namespace {
// One component's hook under its own guard: a throwing component is logged and the others still run.
void RunGuarded(Component& c, void (Component::*hook)(), const char* name) {
    Log::Guarded([&] { return "[Scene] " + std::string(c.TypeName()) + "." + name; }, [&] { (c.*hook)(); });
}

// Raw pointers while nothing was deleted since the walk began, the Ref's test after that.
struct LiveEntries {
    std::uint64_t deleted = Component::deletedCount();
    template <class Entry>
    Component* Get(Entry& e) const {
        return Component::deletedCount() == deleted ? e.component : e.ref.get();
    }
};
}  // namespace

void Scene::RunUpdate() {
    RefreshHookLists();
    LiveEntries live;
    // Start runs for every new component before any Update of this frame.
    bool pending = false;
    for (std::size_t i = 0; i < _starts.size(); ++i) {
        Component* c = live.Get(_starts[i]);
        if (c && !c->_started && c->isActiveAndEnabled()) {
            c->_started = true;
            if (c->HookMask() & HOOK_START) {
                MarkChanged();
                RunGuarded(*c, &Component::Start, "Start");
            }
        }
        pending = pending || (c && !c->_started);
    }
    // Started ones leave the list; one that could not start yet stays for the next phase.
    if (!pending && _listsVersion == _hierarchyVersion) _starts.clear();
    for (std::size_t i = 0; i < _updates.size(); ++i) {
        Component* c = live.Get(_updates[i]);
        if (c && c->_started && c->isActiveAndEnabled()) {
            MarkChanged();
            RunGuarded(*c, &Component::Update, "Update");
        }
    }
}

void Scene::RunFixedUpdate() {
    RefreshHookLists();
    RunStarted(_fixedUpdates, &Component::FixedUpdate, "FixedUpdate");
}

void Scene::RunLateUpdate() {
    RefreshHookLists();
    RunStarted(_lateUpdates, &Component::LateUpdate, "LateUpdate");
}

void Scene::RunStarted(std::vector<HookEntry>& list, void (Component::*hook)(), const char* name) {
    LiveEntries live;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = live.Get(list[i]);
        if (c && c->_started && c->isActiveAndEnabled()) {
            MarkChanged();
            RunGuarded(*c, hook, name);
        }
    }
}

void Scene::RunEndOfFrame() {
    // Hooks may destroy more objects; those go in the same pass.
    for (std::size_t i = 0; i < _pendingDestroy.size(); ++i) {
        // Holds its own share of the record, which stays valid if a hook queues more objects and
        // the vector reallocates.
        auto life = _pendingDestroy[i].lock();
        if (!life || !life->object) continue;
        Node::DestroyImmediate(life->object);
    }
    _pendingDestroy.clear();
}

void Scene::LoadNew() {
    // Collected first because destroying a root changes _roots, which would break the loop over
    // it.
    std::vector<Node*> doomed;
    for (auto& r : _roots)
        if (!r->dontDestroyOnLoad) doomed.push_back(r.get());
    for (Node* n : doomed)
        Node::DestroyImmediate(n);
}

void Scene::Clear() {
    _pendingDestroy.clear();
    // Ends because DestroyImmediate takes the root out of _roots. Testing for empty each time also
    // catches roots that a hook adds on the way.
    while (!_roots.empty())
        Node::DestroyImmediate(_roots.back().get());
}

}  // namespace engine
