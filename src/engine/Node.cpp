// Scene nodes. Sections, in file order:
//   creation and destruction  Create, CreateDetached, Destroy, DestroyImmediate, destruction hooks
//   activation                SetActive, hierarchy activation, component Awake/OnEnable/OnDisable
//   components                AddComponentOwned
//   hierarchy                 SetParent, Attach, sibling order, Find, paths, BindTree
//   rectangle transform       rect, sizes, local and world positions, corners, relative bounds

#include "engine/Node.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <stdexcept>

#include "core/Log.h"
#include "engine/Scene.h"

namespace engine {

Node::Node(std::string name_) : name(std::move(name_)) {}

Node::~Node() {
    Scene::HierarchyChanged();
    // Children and components go first, while this node still exists for their hooks' lookups.
    _components.clear();
    _children.clear();
}

Node* Node::Create(std::string name, Node* parent) {
    auto owned = std::make_unique<Node>(std::move(name));
    if (parent) return parent->Attach(std::move(owned), parent, false);
    Scene* scene = Scene::Active();
    if (!scene) throw std::logic_error("Node::Create without a parent needs an active scene");
    Node* raw = owned.get();
    scene->AddRoot(std::move(owned));
    // A node without a parent counts as active only as a root with a scene, so this refresh has to
    // follow AddRoot.
    raw->RefreshHierarchyActive(true);
    return raw;
}

std::unique_ptr<Node> Node::CreateDetached(std::string name) {
    return std::make_unique<Node>(std::move(name));
}

void Node::Destroy(Object* object) {
    if (!object || object->isDestroying()) return;
    Scene* scene = nullptr;
    Scene::HierarchyChanged();
    if (auto* node = dynamic_cast<Node*>(object)) {
        scene = node->_scene;
        node->MarkSubtreeDestroying();
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        scene = c->_node ? c->_node->_scene : nullptr;
        c->MarkDestroying();
    }
    if (!scene) scene = Scene::Active();
    if (scene) {
        scene->QueueDestroy(object);
    } else {
        DestroyImmediate(object);
    }
}

void Node::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* node = dynamic_cast<Node*>(object)) {
        node->MarkSubtreeDestroying();
        // The hooks run while the subtree is still attached, so they can reach parents and
        // siblings. Only afterwards is ownership taken from the parent or scene and the node
        // freed.
        node->RunDestroyHooks();
        std::unique_ptr<Node> owned = node->DetachFromParent();
        // A detached node that nobody owns here is owned by its unique_ptr holder; only delete ours.
        owned.reset();
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->_node) c->_node->DeleteComponentNow(c);
    }
}

void Node::MarkSubtreeDestroying() {
    Scene::HierarchyChanged();
    MarkDestroying();
    for (auto& c : _components)
        c->MarkDestroying();
    for (auto& child : _children)
        child->MarkSubtreeDestroying();
}

void Node::RunDestroyHooks() {
    Scene::HierarchyChanged();
    for (auto& child : _children)
        child->RunDestroyHooks();
    for (auto& c : _components) {
        if (c->_enableCalled) {
            c->_enableCalled = false;
            c->OnDisable();
        }
        if (c->_awake) c->OnDestroy();
        c->_awake = false;
    }
    _activeInHierarchy = false;
}

void Node::DeleteComponentNow(Component* c) {
    auto it = std::find_if(_components.begin(), _components.end(), [c](auto& p) { return p.get() == c; });
    if (it == _components.end()) return;
    Scene::HierarchyChanged();
    if (c->_enableCalled) {
        c->_enableCalled = false;
        c->OnDisable();
    }
    if (c->_awake) c->OnDestroy();
    // Find again: the hooks may have added components.
    it = std::find_if(_components.begin(), _components.end(), [c](auto& p) { return p.get() == c; });
    if (it != _components.end()) _components.erase(it);
}

void Node::SetActive(bool active) {
    if (_active == active) return;
    _active = active;
    RefreshHierarchyActive(true);
}

void Node::RefreshHierarchyActive(bool callHooks) {
    bool parentActive = _parent ? _parent->_activeInHierarchy : (_isRoot && _scene);
    bool now = _active && parentActive && !isDestroying();
    bool was = _activeInHierarchy;
    _activeInHierarchy = now;
    if (now != was) Scene::HierarchyChanged();
    if (now && !was) {
        // Parents wake before children, as a tree appears top-down.
        if (callHooks)
            for (std::size_t i = 0; i < _components.size(); ++i)
                ActivateComponent(_components[i].get());
        for (std::size_t i = 0; i < _children.size(); ++i)
            _children[i]->RefreshHierarchyActive(callHooks);
    } else if (!now && was) {
        for (std::size_t i = 0; i < _children.size(); ++i)
            _children[i]->RefreshHierarchyActive(callHooks);
        if (callHooks)
            for (std::size_t i = 0; i < _components.size(); ++i)
                DeactivateComponent(_components[i].get());
    }
}

void Node::ActivateComponent(Component* c) {
    if (c->isDestroying()) return;
    Scene::HierarchyChanged();
    if (!c->_awake) {
        c->_awake = true;
        c->Awake();
    }
    // Awake may have deactivated the node or disabled the component.
    if (c->_enabled && !c->_enableCalled && _activeInHierarchy && !c->isDestroying()) {
        c->_enableCalled = true;
        c->OnEnable();
    }
}

void Node::DeactivateComponent(Component* c) {
    if (c->_enableCalled) {
        Scene::HierarchyChanged();
        c->_enableCalled = false;
        c->OnDisable();
    }
}

void Node::RefreshComponent(Component* c) {
    // On an inactive node nothing happens now; ActivateComponent reads the enabled flag when the
    // node becomes active.
    if (!_activeInHierarchy) return;
    if (c->_enabled) {
        ActivateComponent(c);
    } else {
        DeactivateComponent(c);
    }
}

Component* Node::AddComponentOwned(std::unique_ptr<Component> component, bool bind) {
    Component* raw = component.get();
    raw->_node = this;
    Scene::HierarchyChanged();
    _components.push_back(std::move(component));
    if (bind) raw->Bind();
    if (_activeInHierarchy) ActivateComponent(raw);
    return raw;
}

void Node::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children)
        child->SetSceneRecursive(scene);
}

std::unique_ptr<Node> Node::DetachFromParent() {
    Scene::HierarchyChanged();
    std::unique_ptr<Node> owned;
    if (_parent) {
        auto& siblings = _parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
        assert(it != siblings.end());
        owned = std::move(*it);
        siblings.erase(it);
        _parent = nullptr;
    } else if (_isRoot && _scene) {
        owned = _scene->RemoveRoot(this);
        _isRoot = false;
    }
    return owned;
}

bool Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == _parent && (parent || _isRoot)) return true;
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error("[Node] SetParent would make a cycle: " + GetPath());
        return false;
    }
    Vector2 worldPos = position();
    float worldRot = rotation();
    Vector2 worldScale = lossyScale();
    Scene* scene = parent ? parent->_scene : (_scene ? _scene : Scene::Active());
    std::unique_ptr<Node> owned = DetachFromParent();
    if (!owned) return false;  // a detached tree is moved with Attach
    Scene::HierarchyChanged();
    if (parent) {
        _parent = parent;
        parent->_children.push_back(std::move(owned));
    } else {
        if (!scene) return false;
        scene->AddRoot(std::move(owned));
    }
    SetSceneRecursive(parent ? parent->_scene : scene);
    if (worldPositionStays) {
        SetRotation(worldRot);
        Vector2 parentScale = _parent ? _parent->lossyScale() : Vector2::one();
        localScale = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                      parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y};
        SetPosition(worldPos);
    }
    RefreshHierarchyActive(true);
    return true;
}

Node* Node::Attach(std::unique_ptr<Node> detached, Node* parent, bool worldPositionStays) {
    Node* raw = detached.get();
    Vector2 worldPos = raw->position();
    Scene::HierarchyChanged();
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(detached));
        raw->SetSceneRecursive(parent->_scene);
    } else {
        Scene* scene = Scene::Active();
        if (!scene) throw std::logic_error("Node::Attach without a parent needs an active scene");
        scene->AddRoot(std::move(detached));
    }
    if (worldPositionStays) raw->SetPosition(worldPos);
    raw->RefreshHierarchyActive(true);
    return raw;
}

int Node::GetSiblingIndex() const {
    if (_parent) {
        auto& s = _parent->_children;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i].get() == this) return static_cast<int>(i);
    } else if (_isRoot && _scene) {
        return _scene->RootIndex(this);
    }
    // A detached node has no siblings and reports 0.
    return 0;
}

void Node::SetSiblingIndex(int index) {
    OwnedList<Node>* list = nullptr;
    if (_parent) {
        list = &_parent->_children;
    } else if (_isRoot && _scene) {
        list = &_scene->_roots;
    }
    if (!list) return;
    int from = GetSiblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    Scene::HierarchyChanged();
    auto owned = std::move((*list)[static_cast<std::size_t>(from)]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(owned));
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/Body//Glass/" finds the same node as "Body/Glass", and an
        // empty path returns this node.
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (auto& child : current->_children) {
            // The first live child with the name is taken and the search never backs up: if two
            // children are called Body, only the first is searched for Glass.
            if (child->name == part && !child->isDestroying()) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Node*>(current);
}

Node* Node::root() {
    Node* n = this;
    while (n->_parent)
        n = n->_parent;
    return n;
}

bool Node::IsChildOf(const Node* ancestor) const {
    // Starts at the parent, so a node is not its own child; SetParent tests that case separately.
    // A null ancestor gives false.
    for (const Node* n = _parent; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

std::string Node::GetPath() const {
    return _parent ? _parent->GetPath() + "/" + name : name;
}

void Node::BindTree() {
    // Top-down, each node's components before its children. A component added by a Bind call is
    // also reached, as the size is read again on each pass.
    for (std::size_t i = 0; i < _components.size(); ++i)
        _components[i]->Bind();
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->BindTree();
}

// ---- rectangle transform ----

Rect Node::RootParentRect() const {
    if (_scene) return _scene->screenRect();
    if (Scene* s = Scene::Active()) return s->screenRect();
    return {};
}

const Node::TransformCache& Node::Refresh() const {
    Rect p = _parent ? _parent->Refresh().rect : RootParentRect();
    const float inputs[TransformCache::INPUTS] = {p.x,
                                                  p.y,
                                                  p.width,
                                                  p.height,
                                                  anchorMin.x,
                                                  anchorMin.y,
                                                  anchorMax.x,
                                                  anchorMax.y,
                                                  pivot.x,
                                                  pivot.y,
                                                  sizeDelta.x,
                                                  sizeDelta.y,
                                                  anchoredPosition.x,
                                                  anchoredPosition.y,
                                                  localRotation,
                                                  localScale.x,
                                                  localScale.y};
    TransformCache& t = _transform;
    if (t.valid) {
        // Bit for bit, so a signed zero or a NaN counts as a change as well.
        std::uint32_t diff = 0;
        for (int i = 0; i < TransformCache::INPUTS; ++i)
            diff |= std::bit_cast<std::uint32_t>(inputs[i]) ^ t.inputs[i];
        if (diff == 0) return t;
    }
    for (int i = 0; i < TransformCache::INPUTS; ++i)
        t.inputs[i] = std::bit_cast<std::uint32_t>(inputs[i]);
    t.valid = true;
    Vector2 span = anchorMax - anchorMin;
    Vector2 size = Vector2::Scale(span, p.size()) + sizeDelta;
    t.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    Vector2 reference =
        p.min() + Vector2::Scale(anchorMin, p.size()) + Vector2::Scale(Vector2::Scale(span, p.size()), pivot);
    t.localPosition = reference + anchoredPosition;
    t.local = Matrix2D::TRS(t.localPosition, localRotation, localScale);
    return t;
}

Rect Node::parentRect() const {
    return _parent ? _parent->Refresh().rect : RootParentRect();
}

Rect Node::rect() const {
    return Refresh().rect;
}

void Node::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Scene::MarkChanged();
    Rect p = parentRect();
    if (horizontal) {
        sizeDelta.x = size - (anchorMax.x - anchorMin.x) * p.width;
    } else {
        sizeDelta.y = size - (anchorMax.y - anchorMin.y) * p.height;
    }
}

void Node::SetSize(Vector2 size) {
    SetSizeWithCurrentAnchors(true, size.x);
    SetSizeWithCurrentAnchors(false, size.y);
}

Vector2 Node::localPosition() const {
    return Refresh().localPosition;
}

void Node::SetLocalPosition(Vector2 position) {
    Scene::MarkChanged();
    anchoredPosition += position - localPosition();
}

Matrix2D Node::localToParent() const {
    return Refresh().local;
}

Matrix2D Node::localToWorld() const {
    // Refresh brings every ancestor up to date; the product runs child-first as it always has.
    Matrix2D m = Refresh().local;
    for (const Node* n = _parent; n; n = n->_parent)
        m = n->_transform.local * m;
    return m;
}

void Node::SetPosition(Vector2 world) {
    // A root has no parent transform to undo, so for it world and local position are the same.
    Vector2 local = _parent ? _parent->worldToLocal().MultiplyPoint(world) : world;
    SetLocalPosition(local);
}

float Node::rotation() const {
    // A plain sum that is not wrapped: 270 under 180 gives 450.
    float r = localRotation;
    for (const Node* n = _parent; n; n = n->_parent)
        r += n->localRotation;
    return r;
}

void Node::SetRotation(float worldDegrees) {
    Scene::MarkChanged();
    localRotation = worldDegrees - (_parent ? _parent->rotation() : 0.0f);
}

Vector2 Node::lossyScale() const {
    // Multiplies the scales axis by axis and ignores rotation, so under a rotated node with
    // unequal scales it is only an approximation of the true stretch.
    Vector2 s = localScale;
    for (const Node* n = _parent; n; n = n->_parent)
        s = Vector2::Scale(s, n->localScale);
    return s;
}

void Node::GetWorldCorners(Vector2 corners[4]) const {
    Rect r = rect();
    Matrix2D m = localToWorld();
    // The corners are named in local space; once the node is rotated, the first need not be the
    // lowest or leftmost.
    corners[0] = m.MultiplyPoint({r.xMin(), r.yMin()});
    corners[1] = m.MultiplyPoint({r.xMin(), r.yMax()});
    corners[2] = m.MultiplyPoint({r.xMax(), r.yMax()});
    corners[3] = m.MultiplyPoint({r.xMax(), r.yMin()});
}

namespace {
void Encapsulate(const Node& n, const Matrix2D& toTarget, bool& any, Vector2& mn, Vector2& mx) {
    Rect r = n.rect();
    Matrix2D m = toTarget * n.localToWorld();
    // All four corners are needed, since after a rotation any of them may be the outermost.
    for (Vector2 p : {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMin(), r.yMax()}, Vector2{r.xMax(), r.yMax()},
                      Vector2{r.xMax(), r.yMin()}}) {
        Vector2 q = m.MultiplyPoint(p);
        // The first point starts the box, so the origin is not pulled into bounds that lie away
        // from it.
        if (!any) {
            mn = mx = q;
            any = true;
        } else {
            mn = {std::min(mn.x, q.x), std::min(mn.y, q.y)};
            mx = {std::max(mx.x, q.x), std::max(mx.y, q.y)};
        }
    }
    for (int i = 0; i < n.childCount(); ++i) {
        const Node* c = n.GetChild(i);
        // Tests the child's own flag, so a tree that is detached or under an inactive parent can
        // still be measured. An inactive child is left out with its whole subtree.
        if (c->activeSelf()) Encapsulate(*c, toTarget, any, mn, mx);
    }
}
}  // namespace

Rect Node::CalculateRelativeBounds(const Node* relativeTo) const {
    Matrix2D toTarget = relativeTo ? relativeTo->worldToLocal() : Matrix2D{};
    bool any = false;
    Vector2 mn, mx;
    // This node's own rectangle is included whatever its active flag, so the box has at least four
    // points when it is read.
    Encapsulate(*this, toTarget, any, mn, mx);
    return Rect::MinMax(mn, mx);
}

}  // namespace engine
