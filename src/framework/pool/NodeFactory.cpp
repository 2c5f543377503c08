/*
 * Routes template lookups, instantiation and cloning to functions held in one process-wide record.
 * Install replaces all three together and Reset empties them; building before Install throws,
 * while Exists can still answer from the resource store.
 */
#include "framework/pool/NodeFactory.h"

#include <stdexcept>

#include "engine/Resources.h"

namespace quorin {
namespace {

struct Functions {
    NodeFactory::InstantiateFn instantiate;
    NodeFactory::CloneFn clone;
    NodeFactory::ExistsFn exists;
};

Functions& Get() {
    // Built on the first call, so it is ready even when Install runs during static initialisation.
    static Functions functions;
    return functions;
}

}  // namespace

void NodeFactory::Install(InstantiateFn instantiate, CloneFn clone, ExistsFn exists) {
    Get() = {std::move(instantiate), std::move(clone), std::move(exists)};
}

bool NodeFactory::installed() {
    // The exists function is left out because it is optional and has a fallback.
    return Get().instantiate && Get().clone;
}

bool NodeFactory::Exists(std::string_view path) {
    if (Get().exists) return Get().exists(path);
    return engine::Resources::Find(path).has_value();
}

engine::Node* NodeFactory::Instantiate(std::string_view path, engine::Node* parent) {
    if (!Get().instantiate) throw std::logic_error("[NodeFactory] no template function installed");
    return Get().instantiate(path, parent);
}

engine::Node* NodeFactory::Clone(const engine::Node& original, engine::Node* parent) {
    if (!Get().clone) throw std::logic_error("[NodeFactory] no clone function installed");
    return Get().clone(original, parent);
}

void NodeFactory::Reset() {
    Get() = {};
}

}  // namespace quorin
