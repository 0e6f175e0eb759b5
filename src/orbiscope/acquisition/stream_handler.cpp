#include "orbiscope/acquisition/stream_handler.h"

#include <QDeadlineTimer>

#include "orbiscope/acquisition/reader_thread.h"

namespace orbiscope {

namespace {

// How long the handler's destruction waits for a reader to end (a stop wakes its waits).
constexpr std::chrono::milliseconds EXIT_JOIN_TIMEOUT{2000};

}  // namespace

StreamHandler::StreamHandler(QObject& gui, StreamEvents& events, MessageQueue<ReadResult>& inqueue,
                             MessageQueue<Bytes>& outqueue,
                             std::shared_ptr<ReplayClock> replay_clock)
    : _gui(gui),
      _events(events),
      _inqueue(inqueue),
      _outqueue(outqueue),
      _replay_clock(std::move(replay_clock)) {}

StreamHandler::~StreamHandler() {
    stop_read_thread();
    join(EXIT_JOIN_TIMEOUT);
    // A reader stuck in the operating system past the wait is left to the process's end:
    // destroying a running thread would abort the program.
    for (auto& thread : _stopped)
        if (thread->isRunning()) (void)thread.release();
}

void StreamHandler::start_read_thread(const ConnectionSettings& settings) {
    stop_read_thread();
    // The last reader lets go of its port as soon as it sees the stop; until then the port is locked to
    // it and a new connection to the same port would be refused.
    join(EXIT_JOIN_TIMEOUT);
    forget_finished();
    _counters = std::make_shared<PublishedCounters>();
    _replay = settings.conntype == ConnectionKind::File
                  ? std::make_shared<ReplayControl>(settings.replay_speed)
                  : nullptr;
    _thread =
        std::make_unique<ReaderThread>(settings, _gui, _events, _inqueue, _outqueue,
                                       ReaderThread::Shared{_counters, _replay, _replay_clock});
    _thread->start();
}

void StreamHandler::stop_read_thread() {
    if (!_thread) return;
    _thread->stop();
    _stopped.push_back(std::move(_thread));
}

bool StreamHandler::join(std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    bool all_ended = true;
    for (auto& thread : _stopped) all_ended = thread->wait(deadline) && all_ended;
    if (_thread) all_ended = _thread->wait(deadline) && all_ended;
    return all_ended;
}

void StreamHandler::forget_finished() {
    std::erase_if(_stopped, [](const auto& thread) { return thread->isFinished(); });
}

}  // namespace orbiscope
