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
        std::lock_guard lock(_mutex);
        _items.push_back(std::move(item));
    }

    // The oldest item, or nothing when the queue is empty; never waits.
    std::optional<T> try_pop() {
        std::lock_guard lock(_mutex);
        if (_items.empty()) return std::nullopt;
        T item = std::move(_items.front());
        _items.pop_front();
        return item;
    }

    // Drops every waiting item.
    void clear() {
        std::lock_guard lock(_mutex);
        _items.clear();
    }

    bool empty() const {
        std::lock_guard lock(_mutex);
        return _items.empty();
    }

    std::size_t size() const {
        std::lock_guard lock(_mutex);
        return _items.size();
    }

  private:
    mutable std::mutex _mutex;
    std::deque<T> _items;
};

}  // namespace orbiscope
