// Waiting for what another process or thread brings about: the condition is polled until it holds.
// The bound only keeps a broken program from hanging the run, so it is generous; a wait ends as soon
// as its condition holds, so a slow machine makes it longer, never a failure.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace rt::test {

inline constexpr std::chrono::seconds kPollBound{60};

// Whether cond came to hold within bound.
inline bool PollUntil(const std::function<bool()>& cond, std::chrono::milliseconds bound = kPollBound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace rt::test
