#pragma once
// A parsed template (prefab): an immutable description of a node tree with its components and
// their plain properties (format: docs/TEMPLATES.md). Resources caches templates by path and
// shares them; a live tree is built from one with Build, and a live tree is copied with Clone.
//
// Parsing never throws on a bad asset: every fault is one error line naming the source file and
// the node, and the faulty member, component or child is skipped.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Math.h"

namespace engine {

class Node;

// One node of a template, with the defaults of a new node.
struct TemplateNode {
    struct ComponentSpec {
        std::string type;
        nlohmann::json properties;  // members other than "type", checked against Load when parsed
    };

    std::string name;
    bool active = true;
    int layer = 0;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};  // canvas units
    Vector2 sizeDelta{0, 0};         // canvas units
    float rotation = 0;              // degrees, counter-clockwise
    Vector2 scale{1, 1};
    std::vector<ComponentSpec> components;
    std::vector<TemplateNode> children;  // drawing order: first draws first
};

class Template {
public:
    // Deeper trees are refused (and reported) so a hostile file cannot exhaust the stack.
    static constexpr int MAX_DEPTH = 128;

    // Parses template text. `source` names the file in error lines ("Dialog/LoadingDialog.json").
    // nullptr when the text is not JSON or its root is not an object; other faults are skipped.
    static std::shared_ptr<const Template> Parse(std::string_view text, std::string source);
    static std::shared_ptr<const Template> FromJson(const nlohmann::json& json, std::string source);

    // Serialises a live tree in the template format (only members that differ from a new node's
    // defaults; components as their Save writes them). Nodes and components being destroyed are left out.
    static nlohmann::json ToJson(const Node& node);

    // A detached live tree (Node::CreateDetached) whose components have been loaded and bound:
    // no Awake or OnEnable has run yet; attaching it runs them top-down.
    std::unique_ptr<Node> Build() const;

    // A detached, bound, independent copy of a live tree: names, active flags, layers, rectangle
    // transforms, children and components (copied by Save then Load). Components whose type is not
    // registered are reported and left out.
    static std::unique_ptr<Node> Clone(const Node& original);

    const TemplateNode& root() const { return _root; }
    const std::string& source() const { return _source; }
    int nodeCount() const { return _nodeCount; }

private:
    TemplateNode _root;
    std::string _source;
    int _nodeCount = 0;
};

}  // namespace engine
