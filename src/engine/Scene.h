#pragma once
// The scene: owner of root nodes, walker of the life-cycle hooks, and the place where destruction
// waits for the end of the frame. One scene is active at a time (Scene::Active()).

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Node;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that Node::Create(name, nullptr) and the finders use. Set by the engine loop.
    static Scene* Active();
    static void SetActive(Scene* scene);

    int rootCount() const { return static_cast<int>(_roots.size()); }
    Node* GetRoot(int index) const { return _roots.at(static_cast<std::size_t>(index)).get(); }
    // Root by name, or a path from a root ("Canvas/Panel").
    Node* Find(std::string_view path) const;

    // The rectangle roots are laid out in: the canvas area in canvas units, centred at the origin.
    Rect screenRect() const { return {-_canvasSize.x / 2, -_canvasSize.y / 2, _canvasSize.x, _canvasSize.y}; }
    Vector2 canvasSize() const { return _canvasSize; }
    void SetCanvasSize(Vector2 size) { _canvasSize = size; }

    // First live, active component of the class in hierarchy order (includeInactive: any).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        return dynamic_cast<T*>(FindComponent(includeInactive, &IsA<T>));
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : FindComponents(includeInactive, &IsA<T>))
            out.push_back(dynamic_cast<T*>(c));
        return out;
    }

    // Frame phases, called by the loop in this order each frame.
    void RunUpdate();       // Start for new components, then Update
    void RunFixedUpdate();  // once per fixed step
    void RunLateUpdate();
    void RunEndOfFrame();  // destroys everything Destroy()ed this frame

    // Destroys every root not flagged dontDestroyOnLoad (at once, running hooks).
    void LoadNew();
    // Destroys everything now (end of a test or the process).
    void Clear();

    // Walks the tree depth-first in sibling order (pre-order). Return false from fn to skip children.
    void Walk(const std::function<bool(Node&)>& fn) const;

    // Bumped by every change to what the frame walks or draws: activation, enabling, adding,
    // destroying or reordering nodes and components. Anything derived from the tree's shape (hook
    // lists, the draw order) stays valid while it is unchanged.
    static void HierarchyChanged() {
        ++_hierarchyVersion;
        ++_changeStamp;
    }
    static std::uint64_t hierarchyVersion() { return _hierarchyVersion; }
    // Bumped as well before every callback of the frame (component hooks, frame hooks, routines,
    // pointer and trigger handlers, tweens) and by the node setters: a query may reuse what it
    // derived from the tree (the physics world's sync) while the stamp is unchanged. Code that
    // writes transform fields directly and queries in the same call marks the change itself.
    static void MarkChanged() { ++_changeStamp; }
    static std::uint64_t changeStamp() { return _changeStamp; }

private:
    friend class Node;
    // The finders walk the tree here, so this header needs no Node definition.
    using Match = bool (*)(const Component&);
    template <class T>
    static bool IsA(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    Component* FindComponent(bool includeInactive, Match match) const;
    std::vector<Component*> FindComponents(bool includeInactive, Match match) const;
    // A component of a hook list; the Ref is read only once a component was deleted during the walk.
    struct HookEntry {
        Component* component;
        Ref<Component> ref;
    };
    void CollectActive(Node& node);
    void RefreshHookLists();
    // Runs one hook on every started, active and enabled component of the list, in hierarchy order.
    void RunStarted(std::vector<HookEntry>& list, void (Component::*hook)(), const char* name);
    void AddRoot(std::unique_ptr<Node> node, int index = -1);
    std::unique_ptr<Node> RemoveRoot(Node* node);
    int RootIndex(const Node* node) const;
    void QueueDestroy(Object* object);

    OwnedList<Node> _roots;
    std::vector<std::weak_ptr<ObjectLife>> _pendingDestroy;  // nodes and components, in Destroy order
    // The active components of each hook in hierarchy order, as of _listsVersion. A phase walks the
    // lists as they are at its start (its snapshot): rebuilding waits for the next phase.
    std::vector<HookEntry> _starts, _updates, _fixedUpdates, _lateUpdates;
    std::uint64_t _listsVersion = ~0ull;
    static inline std::uint64_t _hierarchyVersion = 0;
    static inline std::uint64_t _changeStamp = 0;
    Vector2 _canvasSize{720, 1280};
};

}  // namespace engine
