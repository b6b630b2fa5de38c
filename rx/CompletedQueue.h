// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FIFO of input buffers the device has filled and the capture pump has not copied.
// Pushed from the driver thread, popped on the window thread; one mutex.
#include <array>
#include <mutex>

namespace sky {

class CompletedQueue {
public:
    static constexpr int kEntries = 33;
    // Stores number + 1 at entry[count]. A push beyond the last entry is dropped.
    void Push(int bufferNumber);
    bool Empty() const;
    // Buffer number at the front (entry 0 minus 1); -1 when empty.
    int Front() const;
    void Pop();
    void Clear();
    int Count() const;
    int Entry(int i) const;

private:
    mutable std::mutex mutex_;
    std::array<int, kEntries> entries_{};
    int count_ = 0;
};

}  // namespace sky
