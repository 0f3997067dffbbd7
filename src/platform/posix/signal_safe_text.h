// POSIX only: what a signal handler copies out; Windows' handler runs on a thread of its own, under
// the console-output lock.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace fchron {

// Bytes that the program replaces now and then and that a signal handler may copy
// out at any moment. Two buffers take turns: a new text goes into the one not shown,
// and one atomic store then shows it, so a handler that interrupts the replacing finds
// a whole text, the old one or the new one. Signals interrupt the program's one thread,
// so no handler is still reading a buffer when it is written again.
template <std::size_t Capacity>
class SignalSafeText {
  public:
    // Keeps the old text, and says so, when the new one does not fit.
    bool replace(std::string_view text) {
        if (text.size() > Capacity) {
            return false;
        }
        const int next = 1 - shown_.load(std::memory_order_relaxed);
        Buffer& buffer = buffers_[next];
        if (!text.empty()) {  // an empty text may have no bytes at all to copy from
            std::memcpy(buffer.bytes.data(), text.data(), text.size());
        }
        buffer.size = text.size();
        shown_.store(next, std::memory_order_release);
        return true;
    }

    // Safe in a signal handler.
    std::string_view shown() const {
        const Buffer& buffer = buffers_[shown_.load(std::memory_order_acquire)];
        return {buffer.bytes.data(), buffer.size};
    }

  private:
    static_assert(std::atomic<int>::is_always_lock_free);

    struct Buffer {
        std::array<char, Capacity> bytes{};
        std::size_t size = 0;
    };

    Buffer buffers_[2];
    std::atomic<int> shown_{0};
};

}  // namespace fchron
