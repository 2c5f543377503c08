#pragma once
// The engine fixture with the framework reset, the shell's components registered, the node
// factory on the engine's templates, and a resource root in a temp folder: the real dialog root,
// curves and toast template copied in, and test dialogs written by the tests. Test dialogs are
// BaseDialogs named after DialogOrder entries, each filling the screen with one colour.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "framework/Framework.h"
#include "framework/pool/NodeFactory.h"
#include "shell/BaseDialog.h"
#include "shell/ShellComponents.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace shelltest {

#define SHELL_TEST_DIALOG(Name)                    \
    class Name final : public torqly::BaseDialog { \
        TORQLY_COMPONENT(Name)                     \
    };
SHELL_TEST_DIALOG(TQGameDialog)
SHELL_TEST_DIALOG(SettingDialog)
SHELL_TEST_DIALOG(Relive1Dialog)
SHELL_TEST_DIALOG(FailedDialog)
SHELL_TEST_DIALOG(NotListedDialog)
#undef SHELL_TEST_DIALOG

class ShellFixture : public testsupport::EngineFixture {
protected:
    ShellFixture() : _realRoot(engine::Resources::Root()) {
        quorin::Framework::ResetForTests();
        torqly::BaseDialog::ResetForTests();
        engine::Tweens::Reset();
        torqly::RegisterShellComponents();
        engine::ComponentRegistry::Register<TQGameDialog>();
        engine::ComponentRegistry::Register<SettingDialog>();
        engine::ComponentRegistry::Register<Relive1Dialog>();
        engine::ComponentRegistry::Register<FailedDialog>();
        engine::ComponentRegistry::Register<NotListedDialog>();
        quorin::NodeFactory::Install(
            [](std::string_view path, engine::Node* parent) {
                return engine::Resources::Instantiate(path, parent);
            },
            [](const engine::Node& original, engine::Node* parent) {
                return engine::Resources::Instantiate(original, parent);
            });
        torqly::BaseDialog::SetSoundPlayer([this](std::string_view name) { sounds.emplace_back(name); });
        for (const char* asset : {"Dialog/DialogRoot.json", "Curve/_CurveOpen.json", "Curve/_CurveClose.json",
                                  "Toast/ToastItem.json", "Dialog/SampleDialog.json"}) {
            std::filesystem::create_directories((_temp.path() / asset).parent_path());
            std::filesystem::copy_file(_realRoot / asset, _temp.path() / asset);
        }
        engine::Resources::SetRoot(_temp.path());
        engine::EventSystem::Install(eng());
    }
    ~ShellFixture() override {
        scene().Clear();
        engine::EventSystem::Reset();
        engine::Input::Reset();
        engine::Tweens::Reset();
        quorin::Framework::ResetForTests();
        torqly::BaseDialog::ResetForTests();
        engine::Resources::SetRoot(_realRoot);
    }

    // Writes "Dialog/<name>" for a test dialog: a canvas, the dialog component with `flags`, and a
    // content panel that fills the screen with `color` (#RRGGBBAA).
    void WriteDialog(const std::string& name, nlohmann::json flags = nlohmann::json::object(),
                     const std::string& color = "#FF0000FF") {
        flags["type"] = name;
        nlohmann::json t = {
            {"name", name},
            {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}},
            {"components", {{{"type", "Canvas"}}, flags}},
            {"children",
             {{{"name", "Content"},
               {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}},
               {"components", {{{"type", "Image"}, {"color", color}}}}}}},
        };
        WriteAsset("Dialog/" + name + ".json", t.dump(1));
    }
    void WriteAsset(const std::string& relative, const std::string& text) {
        std::filesystem::path p = _temp.path() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        engine::Resources::Unload(relative.substr(0, relative.rfind('.')));
    }
    // Uses the build's real resource root (sprite atlas, fonts) instead of the temp folder.
    void UseRealAssets() { engine::Resources::SetRoot(_realRoot); }

    std::vector<std::string> sounds;

private:
    std::filesystem::path _realRoot;
    testsupport::TempDir _temp;
};

}  // namespace shelltest
