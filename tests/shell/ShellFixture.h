#pragma once
// The engine fixture with the framework reset, the shell's components registered, the node
// factory on the engine's templates, the audio manager started, and a resource root in a temp folder: the
// real dialog root, curves, toast template, sound player template and two clips copied in, and test dialogs
// written by the tests. Test dialogs are BaseDialogs named after DialogOrder entries, each filling the screen
// with one colour.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "framework/Framework.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioSourceCell.h"
#include "framework/pool/NodeFactory.h"
#include "shell/BaseDialog.h"
#include "shell/ShellComponents.h"
#include "support/DialogTemplate.h"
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
        quorin::RegisterAudioComponents();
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
        for (const char* asset : {"Dialog/DialogRoot.json", "Curve/_CurveOpen.json", "Curve/_CurveClose.json",
                                  "Toast/ToastItem.json", "Dialog/SampleDialog.json",
                                  "Audio/AudioSourceCell.json", "Audio/popup.wav", "Audio/click.wav"}) {
            std::filesystem::create_directories((_temp.path() / asset).parent_path());
            std::filesystem::copy_file(_realRoot / asset, _temp.path() / asset);
        }
        engine::Resources::SetRoot(_temp.path());
        quorin::AudioManager::Init();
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

    // Writes "Dialog/<name>" for a test dialog (testsupport::DialogTemplate).
    void WriteDialog(const std::string& name, nlohmann::json flags = nlohmann::json::object(),
                     const std::string& color = "#FF0000FF") {
        WriteAsset("Dialog/" + name + ".json",
                   testsupport::DialogTemplate(name, std::move(flags), color).dump(1));
    }
    void WriteAsset(const std::string& relative, const std::string& text) {
        std::filesystem::path p = _temp.path() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        engine::Resources::Unload(relative.substr(0, relative.rfind('.')));
    }
    // Copies one file of the build's real resource root into the temp folder.
    void CopyAsset(const std::string& relative) {
        std::filesystem::create_directories((_temp.path() / relative).parent_path());
        std::filesystem::copy_file(_realRoot / relative, _temp.path() / relative,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Uses the build's real resource root (sprite atlas, fonts) instead of the temp folder.
    void UseRealAssets() { engine::Resources::SetRoot(_realRoot); }

    // Players of the sound now sounding.
    static int Sounding(std::string_view sound) {
        int n = 0;
        for (quorin::AudioSourceCell* cell : quorin::AudioManager::sounding())
            n += cell->clipName() == "Audio/" + std::string(sound);
        return n;
    }
    // Scaled time of the sound's last started play, or -1.
    static float LastPlay(std::string_view sound) {
        return quorin::AudioManager::LastPlayTime("Audio/" + std::string(sound)).value_or(-1.0f);
    }

private:
    std::filesystem::path _realRoot;
    testsupport::TempDir _temp;
};

}  // namespace shelltest
