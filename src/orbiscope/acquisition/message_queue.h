// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Unbounded thread-safe FIFO between the reader thread and the GUI thread. Besides push and a
// non-blocking pop it counts unfinished items, so a producer can wait until the consumer has
// handled what it queued (task_done / wait_all_done).
#include <algorithm>
#include <chrono>
#include <condition_variable>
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
        ++unfinished_;
    }

    // The oldest item, or nothing when the queue is empty; never waits.
    std::optional<T> try_pop() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }

    // The consumer is finished with one popped item.
    void task_done() {
        std::lock_guard lock(mutex_);
        if (unfinished_ > 0) --unfinished_;
        if (unfinished_ == 0) all_done_.notify_all();
    }

    // Waits at most `timeout` for every pushed item to be marked done; true when they are.
    bool wait_all_done(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return all_done_.wait_for(lock, timeout, [this] { return unfinished_ == 0; });
    }

    // Drops every waiting item, each counting as done.
    void clear() {
        std::lock_guard lock(mutex_);
        unfinished_ -= std::min(unfinished_, items_.size());
        items_.clear();
        if (unfinished_ == 0) all_done_.notify_all();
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
    std::condition_variable all_done_;
    std::deque<T> items_;
    std::size_t unfinished_ = 0;
};

}  // namespace orbiscope
