#include "engine/ui/DrawOrder.h"

#include <cstdint>

#include "core/InsertionSort.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SortingLayers.h"

namespace engine {
namespace {

struct Batch {
    const Canvas* canvas;
    int layerIndex;
    int order;
    int sequence;  // hierarchy order of the canvas, to break ties stably
    std::size_t first, count;
};

// The last order worked out, kept until the tree changes (Scene::hierarchyVersion), a canvas met
// on the way changes overrideSorting, or a sorting canvas changes its layer or order. Every buffer
// keeps its capacity, so steady frames and repeated ray-casts allocate nothing.
struct DrawCache {
    const Scene* scene = nullptr;
    std::uint64_t version = ~0ull;
    std::vector<Batch> batches;  // hierarchy order
    std::vector<const Graphic*> graphics;
    std::vector<std::pair<const Canvas*, bool>> canvases;  // each canvas met, with its overrideSorting
    std::vector<const Node*> stack, nested;
    std::vector<Batch> sorted;
    std::vector<const Graphic*> order;
    bool ordered = false;
};

DrawCache& Cache() {
    static thread_local DrawCache cache;
    return cache;
}

enum Kind : std::uint8_t { UNKNOWN = 0, GRAPHIC, CANVAS, OTHER };

Kind KindOf(const Component& c) {
    if (c.cachedKind() == UNKNOWN) {
        Kind k = dynamic_cast<const Graphic*>(&c)  ? GRAPHIC
                 : dynamic_cast<const Canvas*>(&c) ? CANVAS
                                                   : OTHER;
        c.SetCachedKind(k);
    }
    return static_cast<Kind>(c.cachedKind());
}

// The node's first canvas not being destroyed, as Node::GetComponent<Canvas> finds it.
const Canvas* CanvasOf(const Node& node) {
    for (auto& c : node.components())
        if (!c->isDestroying() && KindOf(*c) == CANVAS) return static_cast<const Canvas*>(c.get());
    return nullptr;
}

// Graphics of one sorting canvas in sibling order; nested sorting canvases become batches of their own.
void CollectBatch(const Node& node, const Canvas* batchCanvas, DrawCache& cache) {
    if (!node.activeInHierarchy()) return;
    for (auto& c : node.components()) {
        if (c->isDestroying() || !c->enabled()) continue;
        if (KindOf(*c) == GRAPHIC) cache.graphics.push_back(static_cast<const Graphic*>(c.get()));
    }
    for (int i = 0; i < node.childCount(); ++i) {
        const Node* child = node.GetChild(i);
        const Canvas* cc = CanvasOf(*child);
        if (cc) cache.canvases.push_back({cc, cc->overrideSorting});
        if (cc && cc->enabled() && cc->isSortingRoot() && cc != batchCanvas) {
            cache.nested.push_back(child);
        } else {
            CollectBatch(*child, batchCanvas, cache);
        }
    }
}

void Rebuild(const Scene& scene, DrawCache& cache) {
    cache.scene = &scene;
    cache.version = Scene::hierarchyVersion();
    cache.ordered = false;
    cache.batches.clear();
    cache.graphics.clear();
    cache.canvases.clear();
    cache.stack.clear();
    // Sorting canvases in hierarchy order: roots that carry a canvas, and canvases found below them.
    for (int i = scene.rootCount() - 1; i >= 0; --i)
        cache.stack.push_back(scene.GetRoot(i));
    int sequence = 0;
    while (!cache.stack.empty()) {
        const Node* n = cache.stack.back();
        cache.stack.pop_back();
        if (!n->activeInHierarchy()) continue;
        const Canvas* canvas = CanvasOf(*n);
        if (canvas) cache.canvases.push_back({canvas, canvas->overrideSorting});
        if (canvas && canvas->enabled()) {
            cache.nested.clear();
            std::size_t first = cache.graphics.size();
            CollectBatch(*n, canvas, cache);
            cache.batches.push_back({canvas, 0, 0, sequence++, first, cache.graphics.size() - first});
            for (auto it = cache.nested.rbegin(); it != cache.nested.rend(); ++it)
                cache.stack.push_back(*it);
        } else {
            // No canvas yet: look further down for one.
            for (int i = n->childCount() - 1; i >= 0; --i)
                cache.stack.push_back(n->GetChild(i));
        }
    }
}

bool Before(const Batch& a, const Batch& b) {
    if (a.layerIndex != b.layerIndex) return a.layerIndex < b.layerIndex;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
}

}  // namespace

const std::vector<const Graphic*>& DrawOrderOf(const Scene& scene) {
    DrawCache& cache = Cache();
    bool fresh = cache.scene == &scene && cache.version == Scene::hierarchyVersion();
    for (std::size_t i = 0; fresh && i < cache.canvases.size(); ++i)
        fresh = cache.canvases[i].first->overrideSorting == cache.canvases[i].second;
    if (!fresh) Rebuild(scene, cache);

    bool keysChanged = !cache.ordered;
    for (Batch& b : cache.batches) {
        int layer = SortingLayers::IndexOf(b.canvas->sortingLayerName);
        int order = b.canvas->sortingOrder;
        keysChanged = keysChanged || layer != b.layerIndex || order != b.order;
        b.layerIndex = layer;
        b.order = order;
    }
    if (!keysChanged) return cache.order;

    // Sorted in kept storage: stable and allocation-free; there are few canvases.
    cache.sorted.assign(cache.batches.begin(), cache.batches.end());
    InsertionSort(cache.sorted.begin(), cache.sorted.end(), Before);
    cache.order.clear();
    for (const Batch& b : cache.sorted)
        cache.order.insert(cache.order.end(), cache.graphics.begin() + static_cast<long>(b.first),
                           cache.graphics.begin() + static_cast<long>(b.first + b.count));
    cache.ordered = true;
    return cache.order;
}

}  // namespace engine
