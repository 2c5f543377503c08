#pragma once
// Facts about the running program and the few things it asks of the OS: the persistent data
// folder, product name and version, opening a URL, quitting. The game names itself at start-up
// (SetProductName); until then the product is named after the executable.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

class Application {
public:
    static std::string productName();
    // Also names the data folder unless SetDataFolderName chose another.
    static void SetProductName(std::string name);
    static std::string version();  // "1.0.0": the project version of the build
    static RuntimePlatform platform();

    // $XDG_DATA_HOME/<data folder> (or ~/.local/share/<data folder>) unless overridden (--data-dir);
    // created on use.
    static std::filesystem::path persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
    // The folder's name under the user's data directory; one path component.
    // std::invalid_argument for an empty name or one holding '/' or "..".
    static void SetDataFolderName(std::string name);

    // Hands the URL to the desktop's opener (xdg-open) without a shell; false when it cannot start.
    static bool OpenURL(std::string_view url);

    // Asks the frame loop to stop after the current frame (it raises the quit event first).
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();  // tests and restarts
};

}  // namespace engine
