/*
 * Finds the canvas that a canvas sorts with by walking up the parents to the nearest one that
 * overrides sorting or has no canvas above it. Also stretches a canvas on a parentless node when
 * it awakes.
 */
#include "engine/ui/Canvas.h"

#include "engine/Node.h"
#include "engine/PropertyArchive.h"

namespace engine {

bool Canvas::isSortingRoot() const {
    if (overrideSorting) return true;
    for (const Node* n = node() ? node()->parent() : nullptr; n; n = n->parent())
        if (n->GetComponent<Canvas>()) return false;
    return true;
}

const Canvas* Canvas::rootSortingCanvas() const {
    if (isSortingRoot()) return this;
    // node() is not null here: isSortingRoot returns false only after finding a canvas on an
    // ancestor.
    for (const Node* n = node()->parent(); n; n = n->parent())
        if (auto* c = n->GetComponent<Canvas>(); c && c->isSortingRoot()) return c;
    return this;
}

void Canvas::Awake() {
    Node* n = node();
    if (!n || n->parent()) return;
    n->anchorMin = {0, 0};
    n->anchorMax = {1, 1};
    n->pivot = {0.5f, 0.5f};
    n->anchoredPosition = {0, 0};
    n->sizeDelta = {0, 0};
    n->localRotation = 0;
    n->localScale = {1, 1};
}

void Canvas::Properties(PropertyArchive& a) {
    Component::Properties(a);
    a.Property("overrideSorting", overrideSorting);
    a.Property("sortingLayerName", sortingLayerName);
    a.Property("sortingOrder", sortingOrder);
}

}  // namespace engine
