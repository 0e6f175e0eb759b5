// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order of two threads' steps where Qt keeps it inside its own library (its event queue, the
// end of a QThread), which a ThreadSanitizer build does not instrument: there, what one thread did
// before hand_over(token) is told to come before what another does after a later
// take_over(token). Elsewhere both cost nothing.
#include <QDeadlineTimer>
#include <QThread>

#if defined(__SANITIZE_THREAD__)
#define ORBISCOPE_THREAD_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORBISCOPE_THREAD_CHECKED 1
#endif
#endif
#ifdef ORBISCOPE_THREAD_CHECKED
#include <sanitizer/tsan_interface.h>
#endif

namespace orbiscope {

inline void hand_over([[maybe_unused]] const void* token) {
#ifdef ORBISCOPE_THREAD_CHECKED
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void take_over([[maybe_unused]] const void* token) {
#ifdef ORBISCOPE_THREAD_CHECKED
    __tsan_acquire(const_cast<void*>(token));
#endif
}

// The last step of the work of a QThread: all it did comes before what follows wait_for_end or
// has_ended on it.
inline void thread_work_done() {
    hand_over(QThread::currentThread());
}

// QThread::wait; true when the thread has ended.
inline bool wait_for_end(QThread& thread,
                         QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever)) {
    if (!thread.wait(deadline)) return false;
    take_over(&thread);
    return true;
}

// QThread::isFinished.
inline bool has_ended(const QThread& thread) {
    if (!thread.isFinished()) return false;
    take_over(&thread);
    return true;
}

}  // namespace orbiscope
