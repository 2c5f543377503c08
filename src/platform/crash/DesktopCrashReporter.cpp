/*
 * Log lines pass through a sink into the ring, and a crash writes them to a report by one of two
 * routes. A fatal signal copies the ring's flat buffer out with plain system calls; an uncaught
 * exception goes through WriteReport, which may lock and allocate. Both routes then clear gRing
 * and put the earlier handlers back before the process goes down, so one crash gives one report.
 * Init prepares the path and the sink before it installs the handlers, and the destructor undoes
 * this only for the reporter that owns them.
 */
#include "platform/crash/DesktopCrashReporter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <mutex>
#include <system_error>

#include "core/Log.h"

namespace platform {

// The last log lines, also kept flat in a fixed buffer the signal handler can write as it is.
struct DesktopCrashReporter::Ring {
    std::mutex lock;
    std::deque<std::string> lines;
    char flat[16384] = {};
    std::size_t flatSize = 0;
    // Filled by Init as a plain C string for open in the signal handler; while it is empty the
    // handler writes no file.
    char path[4096] = {};

    void Add(std::string line) {
        std::lock_guard g(lock);
        lines.push_back(std::move(line));
        while (lines.size() > static_cast<std::size_t>(LOG_LINES))
            lines.pop_front();
        std::string all;
        for (const std::string& l : lines)
            all += l + '\n';
        // Keeps the newest bytes: 20000 bytes lose the first 3616 to fit 16384, so the oldest line
        // left may begin in its middle.
        if (all.size() > sizeof flat) all.erase(0, all.size() - sizeof flat);
        std::memcpy(flat, all.data(), all.size());
        flatSize = all.size();
    }
};

namespace {

// Signal and terminate handlers are plain functions without an instance, so they reach the active
// reporter and its ring through these.
std::atomic<DesktopCrashReporter*> gActive{nullptr};
std::atomic<void*> gRing{nullptr};
std::terminate_handler gPreviousTerminate = nullptr;
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
// The handlers found at Init (a sanitizer's, the default): restored after a report, so they still
// see the crash, and when the reporter goes.
struct sigaction gPrevious[kSignalCount];

// Needs gPrevious filled by Init's sigaction calls, which is why the destructor comes here only
// when its reporter is the active one.
void RestorePrevious() {
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &gPrevious[i], nullptr);
}

void WriteAll(int fd, const char* data, std::size_t size) {
    // write may take only part of the data, so the rest is offered again; an error or a zero
    // result ends the attempt, as a crashing process has nobody to report it to.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void WriteText(int fd, const char* text) {
    WriteAll(fd, text, std::strlen(text));
}

// Only async-signal-safe calls: open, write, close, sigaction, raise.
extern "C" void OnFatalSignal(int sig) {
    auto* ring = static_cast<DesktopCrashReporter::Ring*>(gRing.load());
    if (ring && ring->path[0]) {
        int fd = ::open(ring->path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            char number[16];
            int n = 0;
            // Digits come out lowest first: 10 is stored as '0', '1' and written backwards below.
            // Done by hand because the usual formatting functions are not async-signal-safe.
            for (int s = sig; s > 0 && n < 15; s /= 10)
                number[n++] = static_cast<char>('0' + s % 10);
            WriteText(fd, "crash report\nreason: fatal signal ");
            while (n > 0)
                WriteAll(fd, &number[--n], 1);
            WriteText(fd, "\nlast log lines:\n");
            WriteAll(fd, ring->flat, ring->flatSize);
            ::close(fd);
        }
    }
    gRing = nullptr;  // a second signal while the previous handler runs writes nothing more
    RestorePrevious();
    // The signal is blocked while its own handler runs, so this one waits until the function
    // returns and then meets the restored handler.
    std::raise(sig);
}

void OnTerminate() {
    std::string reason = "uncaught exception";
    // Null when terminate was called with no exception in flight. Rethrowing is the way to reach
    // what(); a thrown value that is no std::exception keeps the plain reason.
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reason += ": ";
            reason += ex.what();
        } catch (...) {
        }
    }
    if (DesktopCrashReporter* r = gActive.load()) r->WriteReport(reason);
    gRing = nullptr;  // the report is written; the abort below must not write another
    RestorePrevious();
    std::abort();
}

}  // namespace

DesktopCrashReporter::DesktopCrashReporter(std::filesystem::path folder)
    : _folder(std::move(folder)), _ring(std::make_unique<Ring>()) {}

DesktopCrashReporter::~DesktopCrashReporter() {
    if (!_inited) return;
    // The sink's callback uses this object and its ring, so it goes first.
    _sink.Remove();
    if (gActive.load() == this) {
        gActive = nullptr;
        gRing = nullptr;
        RestorePrevious();
        std::set_terminate(gPreviousTerminate);
    }
}

void DesktopCrashReporter::SetRedactions(std::vector<std::string> secrets) {
    // An empty string is found at every position, so Redact's loop would insert its marker without
    // end.
    std::erase_if(secrets, [](const std::string& s) { return s.empty(); });
    _secrets = std::move(secrets);
}

std::string DesktopCrashReporter::Redact(std::string text) const {
    for (const std::string& secret : _secrets)
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
            text.replace(at, secret.size(), "<redacted>");
    return text;
}

void DesktopCrashReporter::Init(const std::string&) {
    if (_inited) return;
    _inited = true;
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    for (const auto& entry : std::filesystem::directory_iterator(_folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("crash-", 0) != 0 || entry.path().extension() != ".txt") continue;
        // "crash-100-7.txt" becomes "seen-crash-100-7.txt", which fails the prefix test above, so
        // the next run does not announce it again. If the rename fails, the old path is kept in
        // the list.
        std::filesystem::path seen = entry.path().parent_path() / ("seen-" + name);
        std::filesystem::rename(entry.path(), seen, ec);
        _earlier.push_back(ec ? entry.path() : seen);
        engine::Log::Warning("[CrashReport] the last run crashed; its report is " + _earlier.back().string());
    }
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    _reportPath = _folder / ("crash-" + std::to_string(seconds) + "-" + std::to_string(::getpid()) + ".txt");
    std::string path = _reportPath.string();
    // The buffer starts zeroed and its last byte is not written, so the string is terminated even
    // when strncpy cuts it.
    std::strncpy(_ring->path, path.c_str(), sizeof _ring->path - 1);
    // Secrets are cut here, before a line enters the ring, because the signal handler writes the
    // buffer as it is. WriteReport therefore redacts only the reason.
    _sink = engine::Log::AddSink([this](const engine::LogEntry& e) {
        _ring->Add(std::string("[") + engine::ToString(e.level) + "] " + Redact(e.message));
    });
    if (gActive.load()) return;  // one reporter at a time: the first keeps the handlers
    // Both pointers are set before the first sigaction, so a signal that arrives right after it
    // already finds the ring.
    gActive = this;
    gRing = _ring.get();
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &gPrevious[i]);
    gPreviousTerminate = std::set_terminate(OnTerminate);
}

void DesktopCrashReporter::WriteReport(const std::string& reason) {
    std::string lines;
    {
        // The lock covers only the copy; the file is written after it is released, and replaces a
        // report already at this path.
        std::lock_guard g(_ring->lock);
        lines.assign(_ring->flat, _ring->flatSize);
    }
    std::ofstream out(_reportPath, std::ios::trunc);
    out << "crash report\nreason: " << Redact(reason) << "\nlast log lines:\n" << lines;
}

}  // namespace platform
