#pragma once
// Keeps a headless run on the virtual clock from outrunning the network. While the game waits on the
// network (a Hold is alive) and a request is in flight, each headless frame waits for network progress,
// up to one frame time of real time; so a headless run reaches the game after the same real wait a window
// sees, and spends few frames on it. Without a hold, or with nothing in flight (a retry waiting on its
// timer), frames run at once. Main thread only.

#include <cstdint>

#include "core/Registration.h"

namespace engine {
class Engine;
class HttpClient;
}  // namespace engine

namespace quorin {

class NetworkWait {
public:
    // Alive while its owner waits on the network; moving hands the wait on.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : _held(other._held) { other._held = false; }
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { Release(); }
        void Release();
        bool held() const { return _held; }

    private:
        friend class NetworkWait;
        bool _held = false;
    };

    [[nodiscard]] static Hold Begin();
    static bool IsWaiting();
    // Called by the request layer when a request completes (any outcome).
    static void NoteProgress();
    // One headless frame's wait: runs the client's completions until a request completes, the last hold
    // ends, nothing is in flight, or maxSeconds of real time passed.
    static void WaitForProgress(engine::HttpClient& client, double maxSeconds);
    // For a headless engine: an Update hook that waits for the class-wide client's progress, up to one
    // frame time (1 / targetFrameRate, 1/60 s when unpaced), each frame. Add it after the hook that
    // updates the client. An engine with a window gets nothing: its frames keep real time anyway.
    static engine::Registration AddHeadlessFrameWait(engine::Engine& eng);

    static void ResetForTests();

private:
    static inline int _holds = 0;
    static inline std::uint64_t _progress = 0;
};

}  // namespace quorin
