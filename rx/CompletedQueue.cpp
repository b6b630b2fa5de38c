// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/CompletedQueue.h"

namespace sky {

void CompletedQueue::Push(int bufferNumber) {
    std::lock_guard<std::mutex> lock(mutex_);
    // At most eight buffers exist, so this never fills; guard the array all the same.
    if (count_ >= kEntries) return;
    entries_[static_cast<size_t>(count_)] = bufferNumber + 1;
    ++count_;
}

bool CompletedQueue::Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_[0] == 0;
}

int CompletedQueue::Front() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_[0] - 1;
}

void CompletedQueue::Pop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == 0) return;
    for (int i = 0; i + 1 < kEntries; ++i)
        entries_[static_cast<size_t>(i)] = entries_[static_cast<size_t>(i + 1)];
    --count_;
    // The last entry keeps its value when everything moves down; it can only be
    // non-zero if all 33 were in use, which eight buffers never allow.
    if (count_ < kEntries) entries_[static_cast<size_t>(count_)] = 0;
}

void CompletedQueue::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.fill(0);
    count_ = 0;
}

int CompletedQueue::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

int CompletedQueue::Entry(int i) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (i < 0 || i >= kEntries) return 0;
    return entries_[static_cast<size_t>(i)];
}

}  // namespace sky
