#pragma once
// Facts about the running program and the few things it asks of the OS: the persistent data
// folder, product name and version, opening a URL, quitting.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

class Application {
public:
    static constexpr std::string_view productName = "Torqly";
    static std::string version();  // "1.0.0": the project version of the build
    static RuntimePlatform platform();

    // $XDG_DATA_HOME/Torqly (or ~/.local/share/Torqly) unless overridden (--data-dir); created on use.
    static std::filesystem::path persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);

    // Hands the URL to the desktop's opener (xdg-open) without a shell; false when it cannot start.
    static bool OpenURL(std::string_view url);

    // Asks the frame loop to stop after the current frame (it raises the quit event first).
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();  // tests and restarts
};

}  // namespace engine
