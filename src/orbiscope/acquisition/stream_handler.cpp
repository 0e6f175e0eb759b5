// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/stream_handler.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>

#include "orbiscope/acquisition/reader_thread.h"
#include "orbiscope/acquisition/thread_order.h"

namespace orbiscope {

namespace {

// How long the handler's destruction waits for a reader to end (a stop wakes its waits).
constexpr std::chrono::milliseconds EXIT_JOIN_TIMEOUT{2000};

}  // namespace

StreamHandler::StreamHandler(QObject& gui, StreamEvents& events,
                             std::shared_ptr<ReplayClock> replay_clock)
    : _gui(gui), _events(events), _replay_clock(std::move(replay_clock)) {}

StreamHandler::~StreamHandler() {
    stop_read_thread();
    join(EXIT_JOIN_TIMEOUT);
    // A reader stuck in the operating system past the wait is left to the process's end, with
    // the queues it holds: destroying a running thread would abort the program.
    for (auto& reader : _stopped) {
        if (!reader.thread->isRunning()) continue;
        (void)reader.thread.release();
        (void)new std::shared_ptr<ConnectionQueues>(std::move(reader.queues));
    }
}

void StreamHandler::start_read_thread(const ConnectionSettings& settings,
                                      std::shared_ptr<ConnectionQueues> queues) {
    stop_read_thread();
    forget_finished();
    _counters = std::make_shared<PublishedCounters>();
    _replay = settings.conntype == ConnectionKind::File
                  ? std::make_shared<ReplayControl>(settings.replay_speed)
                  : nullptr;
    _pending = Pending{settings, std::move(queues)};
    // A reader stuck in the operating system past the bound does not hold the new one back.
    QTimer::singleShot(EXIT_JOIN_TIMEOUT, &_watch, [this, start = ++_starts] {
        if (start == _starts) launch_pending();
    });
    start_when_free();
}

void StreamHandler::start_when_free() {
    if (std::all_of(_stopped.begin(), _stopped.end(),
                    [](const Reader& reader) { return reader.thread->released(); }))
        launch_pending();
}

void StreamHandler::launch_pending() {
    if (!_pending) return;
    Pending pending = std::move(*_pending);
    _pending.reset();
    _reader.thread = std::make_unique<ReaderThread>(
        pending.settings, _gui, _events, *pending.queues,
        ReaderThread::Shared{_counters, _replay, _replay_clock}, [this] { start_when_free(); });
    _reader.queues = std::move(pending.queues);
    // The system shows the thread by this name (top -H, a debugger, the live benchmark).
    _reader.thread->setObjectName(QString::fromLatin1(READER_THREAD_NAME));
    _reader.thread->start();
}

void StreamHandler::stop_read_thread() {
    _pending.reset();
    if (!_reader.thread) return;
    _reader.thread->stop();
    _stopped.push_back(std::move(_reader));
    _reader = {};
}

bool StreamHandler::join(std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    bool all_ended = true;
    for (auto& reader : _stopped) all_ended = wait_for_end(*reader.thread, deadline) && all_ended;
    if (_reader.thread) all_ended = wait_for_end(*_reader.thread, deadline) && all_ended;
    return all_ended;
}

void StreamHandler::forget_finished() {
    std::erase_if(_stopped, [](const Reader& reader) { return has_ended(*reader.thread); });
}

}  // namespace orbiscope
