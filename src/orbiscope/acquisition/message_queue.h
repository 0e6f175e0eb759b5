// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Unbounded thread-safe FIFO between the reader thread and the GUI thread: push and a
// non-blocking pop.
#include <deque>
#include <mutex>
#include <optional>

namespace orbiscope {

template <typename T>
class MessageQueue {
  public:
    void push(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }

    // The oldest item, or nothing when the queue is empty; never waits.
    std::optional<T> try_pop() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }

    // Drops every waiting item.
    void clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }

    bool empty() const {
        std::lock_guard lock(mutex_);
        return items_.empty();
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace orbiscope
