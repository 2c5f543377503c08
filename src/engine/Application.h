#pragma once
// Facts about the running program and the few things it asks of the OS: the persistent data
// folder, product name and version, opening a URL, quitting. The game names itself at start-up
// (SetProductName); until then the product is named after the executable.

#include <filesystem>
#include <functional>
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
    // Replaces the opener OpenURL hands URLs to (tests, a host with a browser service of its own); an
    // empty function restores xdg-open. URLs starting with '-' never reach it.
    using UrlOpener = std::function<bool(std::string_view url)>;
    static void SetURLOpener(UrlOpener opener);

    // Asks the frame loop to stop after the current frame (it raises the quit event first).
    static void Quit();
    // Quit was asked for, or a quit signal arrived since HandleQuitSignals.
    static bool quitRequested();
    static void ResetQuit();  // tests and restarts; a caught signal stays

    // SIGTERM and SIGINT become a quit request: the loop stops after its frame, the quit listeners run
    // and the records are saved. A second signal while that quit runs ends the process at once. Also
    // stops SDL from installing handlers of its own, so window and headless runs behave alike.
    static void HandleQuitSignals();
    // Back to the system's default handlers; forgets a caught signal (tests).
    static void RestoreDefaultSignals();
};

}  // namespace engine
