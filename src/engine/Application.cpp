/*
 * Holds process-wide facts and requests: names, data folder, URL opener and the wish to quit. The
 * names and paths live in one mutex-guarded state, and the data folder is derived from them on
 * first use. Quitting is only a flag to be polled through quitRequested, set either by Quit or by
 * the signal handler. The two sources have separate flags, because the handler may touch nothing
 * but a lock-free atomic.
 */
#include "engine/Application.h"

#include <SDL_hints.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/Log.h"

// POSIX leaves this declaration to the program; it is passed on so the URL opener inherits our
// environment.
extern char** environ;

namespace engine {
namespace fs = std::filesystem;
namespace {

// The mutex guards the names, path and opener; the quit flag is atomic and is used without it.
struct AppState {
    std::mutex mutex;
    std::optional<fs::path> dataPath;
    std::string productName;
    std::string dataFolderName;
    Application::UrlOpener urlOpener;
    std::atomic<bool> quit{false};
};

AppState& State() {
    static AppState state;
    return state;
}

// Written by the signal handler: lock-free, so setting it is async-signal-safe.
std::atomic<bool> gQuitSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnQuitSignal(int sig) {
    // exchange returns the previous value, so the first signal only sets the flag. SIGINT followed
    // by SIGTERM also counts as a second request, since both share it.
    if (gQuitSignal.exchange(true)) {
        // The quit in progress is stuck or too slow for whoever asks again: let the signal end us.
        signal(sig, SIG_DFL);
        // The signal is blocked while its own handler runs, so the raised one takes effect when
        // the handler returns.
        raise(sig);
    }
}

void SetSignalHandlers(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume where they can instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// The executable's file name: a fair product name for a program that never named itself.
std::string ExecutableName() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::string name = ec ? std::string() : exe.filename().string();
    return name.empty() ? std::string("app") : name;
}

// The caller must hold the mutex. Calling productName() from here instead would lock it twice,
// which std::mutex does not allow.
std::string ProductNameLocked(const AppState& s) {
    return s.productName.empty() ? ExecutableName() : s.productName;
}

// With product name "demo", no folder name and HOME=/home/u this gives /home/u/.local/share/demo,
// or demoData in the working directory when neither variable is set. An empty variable counts as
// unset. The caller holds the mutex.
fs::path DefaultDataPath(const AppState& s) {
    const std::string folder = s.dataFolderName.empty() ? ProductNameLocked(s) : s.dataFolderName;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / folder;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share" / folder;
    return fs::current_path() / (folder + "Data");
}

}  // namespace

#ifndef TORQLY_VERSION
#define TORQLY_VERSION "1.0.0"
#endif

std::string Application::version() {
    return TORQLY_VERSION;
}

std::string Application::productName() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    return ProductNameLocked(s);
}

void Application::SetProductName(std::string name) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.productName = std::move(name);
}

void Application::SetDataFolderName(std::string name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        throw std::invalid_argument("[Application] a data folder name is one path component");
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.dataFolderName = std::move(name);
}

RuntimePlatform Application::platform() {
#if defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

fs::path Application::persistentDataPath() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    // The default is computed once and kept, so names set after the first call no longer move the
    // folder.
    if (!s.dataPath) s.dataPath = DefaultDataPath(s);
    // A failure to create the folder is not reported; the path is returned anyway and the caller
    // meets the error when it uses it.
    std::error_code ec;
    fs::create_directories(*s.dataPath, ec);
    return *s.dataPath;
}

void Application::SetPersistentDataPath(fs::path path) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.dataPath = std::move(path);
}

bool Application::OpenURL(std::string_view url) {
    // Only real URLs: an argument starting with '-' would be read as an option by the opener.
    if (url.empty() || url.front() == '-') return false;
    Application::UrlOpener opener;
    {
        AppState& s = State();
        std::lock_guard lock(s.mutex);
        // Copied out so that the opener runs without the lock and may itself call Application
        // methods.
        opener = s.urlOpener;
    }
    if (opener) return opener(url);
    // argv needs writable, null-terminated strings, which a string_view does not promise.
    std::string arg(url);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("[Application] cannot open URL: no xdg-open");
        return false;
    }
    // Reap the opener in the background so it neither blocks the frame nor lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // True means the opener was started, not that it managed to show the page.
    return true;
}

void Application::SetURLOpener(UrlOpener opener) {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.urlOpener = std::move(opener);
}

void Application::Quit() {
    State().quit = true;
}
bool Application::quitRequested() {
    return State().quit || gQuitSignal;
}
void Application::ResetQuit() {
    State().quit = false;
}

void Application::HandleQuitSignals() {
    // SDL consults this hint while initialising, so this call belongs before SDL_Init.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Cleared before the handlers go in, so a signal arriving right after installation is not
    // lost.
    gQuitSignal = false;
    SetSignalHandlers(&OnQuitSignal);
}

void Application::RestoreDefaultSignals() {
    // The handlers go first; clearing the flag earlier would let a late signal set it again.
    SetSignalHandlers(SIG_DFL);
    gQuitSignal = false;
}

}  // namespace engine
