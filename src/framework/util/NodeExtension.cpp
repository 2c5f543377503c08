#include "framework/util/NodeExtension.h"

#include <string>

#include "engine/Layers.h"
#include "engine/ui/Canvas.h"
#include "framework/util/Log.h"

namespace quorin {

engine::Node* NodeExtension::Layer(engine::Node* node, int layer) {
    if (!node) return node;
    if (layer < 0 || layer >= engine::Layers::Count) {
        Log::W("NodeExtension", "layer " + std::to_string(layer) + " out of range for " + node->GetPath());
        return node;
    }
    node->SetLayer(layer);
    return node;
}

engine::Node* NodeExtension::Layer(engine::Node* node, std::string_view layerName) {
    if (!node) return node;
    int layer = engine::Layers::NameToLayer(layerName);
    if (layer < 0) {
        Log::W("NodeExtension", "unknown layer " + std::string(layerName) + " for " + node->GetPath());
        return node;
    }
    node->SetLayer(layer);
    return node;
}

void NodeExtension::ChangeCanvasSorting(engine::Node* node, std::string_view name, int order) {
    if (!node) return;
    auto* canvas = GetOrAddComponent<engine::Canvas>(node);
    canvas->overrideSorting = true;
    canvas->sortingLayerName = std::string(name);
    canvas->sortingOrder = order;
}

void NodeExtension::ChangeCanvasUnsorting(engine::Node* node) {
    if (!node) return;
    if (auto* canvas = node->GetComponent<engine::Canvas>()) canvas->overrideSorting = false;
}

}  // namespace quorin
