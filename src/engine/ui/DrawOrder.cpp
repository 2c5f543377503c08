#include "engine/ui/DrawOrder.h"

#include <algorithm>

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

// Graphics of one sorting canvas in sibling order; nested sorting canvases become batches of their own.
void CollectBatch(const Node& node, const Canvas* batchCanvas, std::vector<const Graphic*>& graphics,
                  std::vector<const Node*>& nestedRoots) {
    if (!node.activeInHierarchy()) return;
    for (auto& c : node.components()) {
        if (c->isDestroying() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<const Graphic*>(c.get())) graphics.push_back(g);
    }
    for (int i = 0; i < node.childCount(); ++i) {
        const Node* child = node.GetChild(i);
        const Canvas* cc = child->GetComponent<Canvas>();
        if (cc && cc->enabled() && cc->isSortingRoot() && cc != batchCanvas) {
            nestedRoots.push_back(child);
        } else {
            CollectBatch(*child, batchCanvas, graphics, nestedRoots);
        }
    }
}

}  // namespace

void CollectDrawOrder(const Scene& scene, std::vector<const Graphic*>& out) {
    out.clear();
    // Scratch space kept across frames so steady frames do not allocate.
    static thread_local std::vector<Batch> batches;
    static thread_local std::vector<const Graphic*> scratch;
    static thread_local std::vector<const Node*> pending, nested;
    batches.clear();
    scratch.clear();
    pending.clear();

    // Sorting canvases in hierarchy order: roots that carry a canvas, and canvases found below them.
    std::vector<const Node*>& stack = pending;
    for (int i = scene.rootCount() - 1; i >= 0; --i)
        stack.push_back(scene.GetRoot(i));
    int sequence = 0;
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInHierarchy()) continue;
        const Canvas* canvas = n->GetComponent<Canvas>();
        if (canvas && canvas->enabled()) {
            nested.clear();
            std::size_t first = scratch.size();
            CollectBatch(*n, canvas, scratch, nested);
            batches.push_back({canvas, SortingLayers::IndexOf(canvas->sortingLayerName), canvas->sortingOrder,
                               sequence++, first, scratch.size() - first});
            for (auto it = nested.rbegin(); it != nested.rend(); ++it)
                stack.push_back(*it);
        } else {
            // No canvas yet: look further down for one.
            for (int i = n->childCount() - 1; i >= 0; --i)
                stack.push_back(n->GetChild(i));
        }
    }
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        if (a.layerIndex != b.layerIndex) return a.layerIndex < b.layerIndex;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
    for (const Batch& b : batches)
        out.insert(out.end(), scratch.begin() + static_cast<long>(b.first),
                   scratch.begin() + static_cast<long>(b.first + b.count));
}

}  // namespace engine
