#pragma once
// The engine fixture with every framework service reset, and node-factory fakes that build
// template trees in code.

#include <functional>
#include <map>
#include <string>

#include "engine/Node.h"
#include "framework/Framework.h"
#include "framework/pool/NodeFactory.h"
#include "support/EngineFixture.h"

namespace frameworktest {

class FrameworkFixture : public testsupport::EngineFixture {
protected:
    FrameworkFixture() {
        quorin::Framework::ResetForTests();
        quorin::NodeFactory::Install(
            [this](std::string_view path, engine::Node* parent) -> engine::Node* {
                auto it = templates.find(std::string(path));
                if (it == templates.end()) return nullptr;
                ++instantiated[it->first];
                engine::Node* node =
                    engine::Node::Create(std::string(path.substr(path.rfind('/') + 1)), parent);
                it->second(*node);
                return node;
            },
            [this](const engine::Node& original, engine::Node* parent) -> engine::Node* {
                ++cloned;
                engine::Node* node = engine::Node::Create(original.name, parent);
                node->SetActive(original.activeSelf());
                if (auto it = builders.find(original.name); it != builders.end()) it->second(*node);
                return node;
            },
            [this](std::string_view path) { return templates.count(std::string(path)) > 0; });
    }

    // Template path -> builder of the template's components on a fresh node.
    std::map<std::string, std::function<void(engine::Node&)>> templates;
    std::map<std::string, int> instantiated;
    // Node name -> builder used when a live node of that name is cloned.
    std::map<std::string, std::function<void(engine::Node&)>> builders;
    int cloned = 0;
};

}  // namespace frameworktest
