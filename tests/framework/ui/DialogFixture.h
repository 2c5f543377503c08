#pragma once
// The framework fixture with a resource root in a temp folder holding the real dialog root, and
// test dialogs written by the tests. A test dialog is a plain quorin::Dialog whose sorting order
// comes from ORDERS (an unlisted one throws from GetCanvasOrder) and which counts its open sounds.

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"
#include "framework/FrameworkFixture.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/DialogRoot.h"
#include "support/DialogTemplate.h"
#include "support/TempDir.h"

namespace frameworktest {

class TestDialog : public quorin::Dialog {
public:
    static inline const std::map<std::string, int, std::less<>> ORDERS = {
        {"LowDialog", 0}, {"MidDialog", 300}, {"TopDialog", 500}};
    static inline int openSounds = 0;

    int GetCanvasOrder() override {
        auto it = ORDERS.find(TypeName());
        if (it == ORDERS.end()) throw std::out_of_range("no order for " + std::string(TypeName()));
        return it->second;
    }

protected:
    void PlayOpenSound() override { ++openSounds; }
};

#define FRAMEWORK_TEST_DIALOG(Name)        \
    class Name final : public TestDialog { \
        TORQLY_COMPONENT(Name)             \
    };
FRAMEWORK_TEST_DIALOG(LowDialog)
FRAMEWORK_TEST_DIALOG(MidDialog)
FRAMEWORK_TEST_DIALOG(TopDialog)
FRAMEWORK_TEST_DIALOG(UnorderedDialog)
#undef FRAMEWORK_TEST_DIALOG

class DialogFixture : public FrameworkFixture {
protected:
    DialogFixture() : _realRoot(engine::Resources::Root()) {
        TestDialog::openSounds = 0;
        engine::ComponentRegistry::Register<quorin::DialogRoot>();
        engine::ComponentRegistry::Register<LowDialog>();
        engine::ComponentRegistry::Register<MidDialog>();
        engine::ComponentRegistry::Register<TopDialog>();
        engine::ComponentRegistry::Register<UnorderedDialog>();
        std::filesystem::create_directories(_temp.path() / "Dialog");
        std::filesystem::copy_file(_realRoot / "Dialog/DialogRoot.json",
                                   _temp.path() / "Dialog/DialogRoot.json");
        engine::Resources::SetRoot(_temp.path());
    }
    ~DialogFixture() override {
        scene().Clear();
        quorin::Framework::ResetForTests();
        engine::Resources::SetRoot(_realRoot);
    }

    // Writes "Dialog/<name>" (testsupport::DialogTemplate).
    void WriteDialog(const std::string& name, nlohmann::json flags = nlohmann::json::object(),
                     const std::string& color = "#FF0000FF") {
        std::ofstream(_temp.path() / ("Dialog/" + name + ".json"))
            << testsupport::DialogTemplate(name, std::move(flags), color).dump(1);
        engine::Resources::Unload("Dialog/" + name);
    }

private:
    std::filesystem::path _realRoot;
    testsupport::TempDir _temp;
};

}  // namespace frameworktest
