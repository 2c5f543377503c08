#pragma once
// A scene node: name, active flag, layer, parent and ordered children, components, and a
// rectangle transform (canvas units, y up). The scene owns root nodes, a node owns its children
// and its components. Changing structure during a walk is safe: destruction waits for frame end.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Math.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Scene;

class Node final : public Object {
public:
    // A new node under parent (nullptr: a root of the active scene). Returns the owned node.
    static Node* Create(std::string name, Node* parent = nullptr);
    // A node that belongs to no scene yet; templates build trees this way before attaching them.
    static std::unique_ptr<Node> CreateDetached(std::string name);
    // Destroys a node (with its subtree) or a component at the end of the frame.
    static void Destroy(Object* object);
    // Destroys at once, running the destruction hooks; for tear-down paths outside a frame.
    static void DestroyImmediate(Object* object);

    explicit Node(std::string name_);  // prefer Create / CreateDetached
    ~Node() override;

    // --- identity and activation ---
    std::string name;
    bool activeSelf() const { return _active; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    // Survives Scene::LoadNew (roots only, as the flag is read on roots).
    bool dontDestroyOnLoad = false;
    Scene* scene() const { return _scene; }

    // --- hierarchy ---
    Node* parent() const { return _parent; }
    // Reparents; with worldPositionStays the world position, rotation and scale are kept.
    // nullptr makes the node a root of its scene. Returns false for a cycle.
    bool SetParent(Node* parent, bool worldPositionStays = true);
    // Moves a detached tree (from CreateDetached) under parent or to the scene's roots.
    Node* Attach(std::unique_ptr<Node> detached, Node* parent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(_children.size()); }
    // Room for `count` children, so a pooled item that takes children in each use (a pane its
    // screws) allocates nothing then.
    void ReserveChildren(int count) { _children.reserve(static_cast<std::size_t>(count)); }
    Node* GetChild(int index) const { return _children.at(static_cast<std::size_t>(index)).get(); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Child path with '/' separators ("Body/Glass"); nullptr when absent. Includes inactive children.
    Node* Find(std::string_view path) const;
    Node* root();
    bool IsChildOf(const Node* ancestor) const;
    // "Root/Child/Leaf".
    std::string GetPath() const;

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AddComponentOwned(std::move(owned));
        return raw;
    }
    // bind false leaves Bind to a later BindTree (tree builders add components before the tree is complete).
    Component* AddComponentOwned(std::unique_ptr<Component> component, bool bind = true);

    // First component of the class (or derived), skipping ones being destroyed.
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components) {
            if (c->isDestroying()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // Calls f on each component of the class (or derived), skipping ones being destroyed; unlike
    // GetComponents it builds no list, for lookups on hot paths.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) f(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) out.push_back(t);
        for (auto& child : _children)
            child->GetComponentsInChildren<T>(out, includeInactive);
    }
    // This node or its nearest ancestor with the component.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->_parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const OwnedList<Component>& components() const { return _components; }

    // --- rectangle transform (local values are relative to the parent's rectangle) ---
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};  // pivot relative to the anchors' reference point
    Vector2 sizeDelta{0, 0};         // size beyond the anchors' span
    float localRotation = 0;         // degrees, counter-clockwise
    Vector2 localScale{1, 1};

    // Size and position of this rectangle in its own local space (pivot at the origin).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    void SetSizeWithCurrentAnchors(bool horizontal, float size);
    void SetSize(Vector2 size);  // keeps anchors: sizeDelta absorbs the difference
    // Pivot position in the parent's local space.
    Vector2 localPosition() const;
    void SetLocalPosition(Vector2 position);
    Matrix2D localToParent() const;
    Matrix2D localToWorld() const;
    Matrix2D worldToLocal() const { return localToWorld().Inverse(); }
    Vector2 position() const { return localToWorld().MultiplyPoint({0, 0}); }
    void SetPosition(Vector2 world);
    float rotation() const;  // world degrees
    void SetRotation(float worldDegrees);
    Vector2 lossyScale() const;
    // Bottom-left, top-left, top-right, bottom-right in world space.
    void GetWorldCorners(Vector2 corners[4]) const;
    Vector2 TransformPoint(Vector2 local) const { return localToWorld().MultiplyPoint(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return worldToLocal().MultiplyPoint(world); }
    // Bounds of this rectangle (and its active children's) in the local space of `relativeTo`.
    Rect CalculateRelativeBounds(const Node* relativeTo) const;
    // Parent rectangle, or the scene's screen rectangle for roots.
    Rect parentRect() const;

    // Runs every component's Bind in the subtree (after building or cloning a tree).
    void BindTree();

private:
    friend class Scene;
    friend class Component;

    void RefreshHierarchyActive(bool callHooks);
    void RefreshComponent(Component* component);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<Node> DetachFromParent();
    void MarkSubtreeDestroying();
    void RunDestroyHooks();
    void DeleteComponentNow(Component* c);

    // Rectangle, pivot position and local matrix, kept with the values they were computed from
    // (the parent's rectangle and this node's fields, compared bit for bit): the fields are plain
    // members, so a changed value is what marks the cache dirty. Same arithmetic as computing afresh.
    struct TransformCache {
        static constexpr int INPUTS = 17;
        std::uint32_t inputs[INPUTS];
        bool valid = false;
        Rect rect;
        Vector2 localPosition;
        Matrix2D local;
    };
    // Brings this node's cache and its ancestors' up to date.
    const TransformCache& Refresh() const;
    Rect RootParentRect() const;

    bool _active = true;
    bool _activeInHierarchy = false;
    bool _isRoot = false;
    int _layer = 0;
    Node* _parent = nullptr;
    Scene* _scene = nullptr;
    OwnedList<Node> _children;
    OwnedList<Component> _components;
    mutable TransformCache _transform;
};

}  // namespace engine
