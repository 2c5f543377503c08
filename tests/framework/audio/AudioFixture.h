#pragma once
// The framework fixture on a resource root of its own: the shipped player template
// "Audio/AudioSourceCell" and silent WAV clips of exact lengths, built through the engine's
// template functions. The audio manager starts from a clean state.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Resources.h"
#include "framework/FrameworkFixture.h"
#include "framework/audio/AudioManager.h"
#include "framework/pool/NodeFactory.h"
#include "support/TempDir.h"

namespace frameworktest {

class AudioFixture : public FrameworkFixture {
protected:
    static constexpr int RATE = 8000;  // sample frames per second of the test clips

    AudioFixture() : _savedRoot(engine::Resources::Root()) {
        std::filesystem::create_directories(dir.path() / "Audio");
        std::filesystem::copy_file(_savedRoot / "Audio" / "AudioSourceCell.json",
                                   dir.path() / "Audio" / "AudioSourceCell.json");
        WriteClip("click", 0.2);
        WriteClip("screw", 0.3);
        WriteClip("popup", 0.25);
        WriteClip("bgm", 1.0);
        WriteClip("win", 1.0);
        engine::Resources::SetRoot(dir.path());
        quorin::NodeFactory::Install(
            [this](std::string_view path, engine::Node* parent) {
                ++instantiated[std::string(path)];
                return engine::Resources::Instantiate(path, parent);
            },
            [this](const engine::Node& original, engine::Node* parent) {
                ++cloned;
                return engine::Resources::Instantiate(original, parent);
            });
        quorin::AudioManager::ResetForTests();
    }
    ~AudioFixture() override {
        quorin::AudioManager::ResetForTests();
        engine::Resources::SetRoot(_savedRoot);
    }

    // A silent mono 16-bit clip of `seconds` at Audio/<name>.wav.
    void WriteClip(const std::string& name, double seconds) {
        auto frames = static_cast<std::uint32_t>(seconds * RATE + 0.5);
        std::uint32_t dataSize = frames * 2;
        std::ofstream out(dir.path() / "Audio" / (name + ".wav"), std::ios::binary);
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        auto u16 = [&](std::uint16_t v) {
            out.put(static_cast<char>(v & 0xFF));
            out.put(static_cast<char>(v >> 8));
        };
        out.write("RIFF", 4);
        u32(36 + dataSize);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(RATE);
        u32(RATE * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(dataSize);
        out << std::string(dataSize, '\0');
    }

    // Init, then past the listener look-up.
    void InitAndSettle() {
        quorin::AudioManager::Init();
        Advance(quorin::AudioManager::LISTENER_DELAY + 0.1);
    }

    testsupport::TempDir dir;

private:
    std::filesystem::path _savedRoot;
};

}  // namespace frameworktest
