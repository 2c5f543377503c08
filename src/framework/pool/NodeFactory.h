#pragma once
// The seam through which scene pools build nodes: instantiate a template by resource path, clone a
// live node. The application installs the engine's template functions at start-up; tests install
// functions that build nodes in code. Both return the new node, attached under parent (nullptr: a
// root of the active scene), or nullptr when they cannot build it.

#include <functional>
#include <string_view>

namespace engine {
class Node;
}

namespace quorin {

class NodeFactory {
public:
    using InstantiateFn = std::function<engine::Node*(std::string_view path, engine::Node* parent)>;
    using CloneFn = std::function<engine::Node*(const engine::Node& original, engine::Node* parent)>;
    // Whether a template exists at path; by default, whether the resource store has the file.
    using ExistsFn = std::function<bool(std::string_view path)>;

    static void Install(InstantiateFn instantiate, CloneFn clone, ExistsFn exists = {});
    static bool installed();

    static bool Exists(std::string_view path);
    // Fail with std::logic_error when no function is installed.
    static engine::Node* Instantiate(std::string_view path, engine::Node* parent);
    static engine::Node* Clone(const engine::Node& original, engine::Node* parent);

    static void Reset();
};

}  // namespace quorin
