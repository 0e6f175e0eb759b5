// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a test waits for an outcome: it runs the event loop until the outcome holds, looking at it
// once at the start and again each time a signal that can bring it is emitted, and gives up after
// a bound meant for a loaded machine, never as a pace. Nothing sleeps, so a replay that hands over
// thousands of messages runs as fast as the reader and the GUI thread can go.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace orbiscope::testing {

// A bound on a loaded machine (sanitizers, a parallel suite), not an expected duration.
inline constexpr int SIGNAL_WAIT_MS = 30000;
// The same for a whole recording replayed as fast as the App takes it.
inline constexpr int REPLAY_WAIT_MS = 60000;

namespace detail {

// `watch(loop, look)` connects the signals that call `look`.
template <class Done, class... Watch>
bool run_until(Done& done, int timeout_ms, Watch... watch) {
    // Deletions the test's own calls deferred would wait for an event loop to return that is not
    // running; a window closed by a click is gone once the wait begins, as in the running program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (done()) return true;
    QEventLoop loop;
    bool met = false;
    const auto look = [&] {
        if (met || !done()) return;
        met = true;
        loop.quit();
    };
    (watch(loop, look), ...);
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    loop.exec();
    return met || done();
}

template <class Sender, class Signal>
auto watching(const Sender* sender, Signal signal) {
    return [sender, signal](QEventLoop& loop, const auto& look) {
        QObject::connect(sender, signal, &loop, look);
    };
}

}  // namespace detail

// True once `done()` holds; false when `timeout_ms` passed first. `signal` is a member signal of
// `sender` (with any arguments); emitted on another thread, it is looked at on this one.
template <class Sender, class Signal, class Done>
bool wait_for(const Sender* sender, Signal signal, Done done, int timeout_ms = SIGNAL_WAIT_MS) {
    return detail::run_until(done, timeout_ms, detail::watching(sender, signal));
}

// The same with two signals that can each bring the outcome.
template <class Sender1, class Signal1, class Sender2, class Signal2, class Done>
bool wait_for(const Sender1* sender1, Signal1 signal1, const Sender2* sender2, Signal2 signal2,
              Done done, int timeout_ms = SIGNAL_WAIT_MS) {
    return detail::run_until(done, timeout_ms, detail::watching(sender1, signal1),
                             detail::watching(sender2, signal2));
}

// Until the object is destroyed, as by a deferred deletion.
template <class T>
bool wait_destroyed(const QPointer<T>& object, int timeout_ms = SIGNAL_WAIT_MS) {
    return wait_for(
        object.data(), &QObject::destroyed, [&] { return object.isNull(); }, timeout_ms);
}

}  // namespace orbiscope::testing
