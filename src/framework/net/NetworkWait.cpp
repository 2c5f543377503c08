#include "framework/net/NetworkWait.h"

#include <chrono>

#include "engine/Engine.h"
#include "engine/net/HttpClient.h"

namespace quorin {

NetworkWait::Hold& NetworkWait::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // The count held so far is given up before the other's is taken over; otherwise it would
        // never drop.
        Release();
        _held = other._held;
        other._held = false;
    }
    return *this;
}

void NetworkWait::Hold::Release() {
    if (!_held) return;
    // Cleared first, so a later Release or the destructor cannot count this hold down twice.
    _held = false;
    if (_holds > 0) --_holds;
}

NetworkWait::Hold NetworkWait::Begin() {
    Hold hold;
    hold._held = true;
    ++_holds;
    return hold;
}

bool NetworkWait::IsWaiting() {
    return _holds > 0;
}

void NetworkWait::NoteProgress() {
    ++_progress;
}

void NetworkWait::WaitForProgress(engine::HttpClient& client, double maxSeconds) {
    if (!IsWaiting() || client.ActiveCount() == 0 || maxSeconds <= 0) return;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(maxSeconds);
    const std::uint64_t before = _progress;
    for (;;) {
        client.Update();
        if (_progress != before || !IsWaiting() || client.ActiveCount() == 0) return;
        auto now = Clock::now();
        if (now >= deadline) return;
        client.WaitForCompletion(std::chrono::duration<double>(deadline - now).count());
    }
}

engine::Registration NetworkWait::AddHeadlessFrameWait(engine::Engine& eng) {
    if (!eng.headless()) return {};
    return eng.AddHook(engine::FramePhase::Update, [&eng] {
        int fps = eng.targetFrameRate() > 0 ? eng.targetFrameRate() : 60;
        WaitForProgress(engine::HttpClient::Default(), 1.0 / fps);
    });
}

void NetworkWait::ResetForTests() {
    _holds = 0;
    _progress = 0;
}

}  // namespace quorin
