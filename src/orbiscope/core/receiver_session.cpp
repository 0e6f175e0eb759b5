// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/receiver_session.h"

#include "orbiscope/acquisition/queued_call.h"
#include "orbiscope/acquisition/stream_tap.h"
#include "orbiscope/core/configuration.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/protocol/kltr_commands.h"

namespace orbiscope {

namespace {

// Runs one receiver connection at a time, from open() to close(). open() makes new queues,
// announces the status and starts the read thread; on_message_queued() then takes one message per
// call, emits it and adds it to the track. Commands go the other way, through _queue_command()
// into the output queue. End of file, a timeout or a stream error leads back to close(). The
// server that shares the stream hangs on _tap, which belongs to the session and not to a
// connection, so it stays up from one connection to the next.
ConnectionStatus status_of(ConnectionKind kind) {
    switch (kind) {
        case ConnectionKind::Serial:
            return ConnectionStatus::Connected;
        case ConnectionKind::Socket:
            return ConnectionStatus::ConnectedSocket;
        case ConnectionKind::File:
            break;
    }
    return ConnectionStatus::ConnectedFile;
}

}  // namespace

ReceiverSession::ReceiverSession(const Configuration& configuration, QObject* parent)
    : QObject(parent),
      _configuration(configuration),
      _tap(std::make_shared<StreamTap>()),
      _stream_handler(*this, *this) {}

ReceiverSession::~ReceiverSession() {
    // The server's thread reports to this object; it ends here, before the object does.
    _tap->attach(nullptr);
}

void ReceiverSession::open(const ConnectionSettings& settings) {
    // Ends the running connection first, so its reader has been told to stop and its queues are
    // set aside before new ones replace them.
    if (_status != ConnectionStatus::Disconnected) close();
    // Each connection gets its own queues, so commands left unsent on the last one cannot reach
    // this receiver.
    _queues = std::make_shared<ConnectionQueues>();
    _port = settings.conntype == ConnectionKind::Serial ? settings.serial_settings.port : QString();
    _announce(status_of(settings.conntype));
    emit connection_opened();
    if (_configuration.flag(setting::RECORD_TRACK)) {
        const QString folder = _configuration.text(setting::TRACK_PATH);
        // A track that cannot be started is reported, but the connection opens all the same.
        const QString error = folder.isEmpty() ? strings::TRACK_NO_FOLDER : start_track(folder);
        if (!error.isEmpty()) emit track_failed(error);
    }
    // The identity request waits in the output queue: the first command once the link opens.
    if (live_connection(_status)) poll_version();
    // The caller's settings are const, so the tap goes into a copy.
    ConnectionSettings tapped = settings;
    tapped.tap = _tap;
    _stream_handler.start_read_thread(tapped, _queues);
}

// Brings the server in line with the settings. Calling it again with nothing changed keeps the
// running server and its clients.
void ReceiverSession::share_stream() {
    std::optional<StreamServer::Settings> wanted;
    if (_configuration.flag(setting::SOCKET_SERVER)) {
        wanted = StreamServer::Settings{_configuration.text(setting::SOCKET_HOST).toStdString(),
                                        _configuration.whole(setting::SOCKET_PORT).value_or(0),
                                        _configuration.flag(setting::SOCKET_MODE)
                                            ? StreamServer::Mode::NmeaOnly
                                            : StreamServer::Mode::Raw};
    }
    const auto same = [](const auto& a, const auto& b) {
        return a.host == b.host && a.port == b.port && a.mode == b.mode;
    };
    // Equal when both are off, or both are on with the same host, port and mode. The has_value()
    // test comes first, so _shared is read only when it holds a value.
    if (wanted.has_value() == _shared.has_value() && (!wanted || same(*wanted, *_shared))) return;
    // The old server goes before the new one is made, since both may want the same port, as when
    // only the mode changed.
    _tap->attach(nullptr);
    _shared = wanted;
    _stream_clients = 0;
    // A count an old server posted before it stopped is not this one's.
    const unsigned generation = ++_server_generation;
    if (wanted) {
        // Both run on the server's thread: what they report is shown on this one.
        StreamServer::Callbacks callbacks{
            [this](const std::string& text, bool error) {
                // The text is copied into the posted call, which runs after the server's own
                // string may be gone.
                post_call(*this, [this, text = QString::fromStdString(text), error] {
                    emit status_message(text, error ? ERRCOL : OKCOL);
                });
            },
            [this, generation](int clients) {
                post_call(*this, [this, clients, generation] {
                    // With the counter at 3, a count posted by that server and delivered after a
                    // restart finds 4 here and is dropped.
                    if (generation != _server_generation) return;
                    _stream_clients = clients;
                    emit stream_clients_changed(clients);
                });
            }};
        _tap->attach(std::make_unique<StreamServer>(*wanted, std::move(callbacks)));
    }
    emit stream_clients_changed(0);
}

// Tells whether the last share_stream() asked for a server, not whether one is listening.
bool ReceiverSession::sharing() const {
    return _shared.has_value();
}

int ReceiverSession::shared_port() const {
    return _tap->server() ? _tap->server()->port() : 0;
}

void ReceiverSession::close() {
    // The reader is stopped before the track ends and the queues are set aside.
    _stream_handler.stop_read_thread();
    stop_track();
    // The move leaves _queues null, so later commands are dropped. The test keeps a second close()
    // from overwriting the kept queues with nothing.
    if (_queues) _closed_queues = std::move(_queues);
    _port.clear();
    _announce(ConnectionStatus::Disconnected);
}

void ReceiverSession::_announce(ConnectionStatus status) {
    _status = status;
    emit status_changed(status);
}

// Unlike close(), this sends no status change and leaves the queues where they are.
void ReceiverSession::shut_down() {
    _data_log.close_logfile();
    stop_track();
    _tap->attach(nullptr);
    _stream_handler.stop_read_thread();
}

MessageQueue<ReadResult>* ReceiverSession::_read_queue() {
    // The events of a connection closed just now were posted before any of the next one's: its
    // messages are still shown and logged, first.
    if (_closed_queues && _closed_queues->inqueue.empty()) _closed_queues.reset();
    // With three messages left at a close, the next three calls empty the old queue; the fourth
    // drops it and reads the new connection's.
    if (_closed_queues) return &_closed_queues->inqueue;
    return _queues ? &_queues->inqueue : nullptr;
}

void ReceiverSession::on_message_queued() {
    MessageQueue<ReadResult>* queue = _read_queue();
    if (!queue) return;
    MessageQueue<ReadResult>& inqueue = *queue;
    auto item = inqueue.try_pop();
    // The queue may be empty by now; an item lacking its raw bytes or its parsed message is taken
    // off and dropped.
    if (!item || !item->raw || !item->parsed) return;
    emit message_received(*item->raw, item->parsed);
    if (const QString error = _track_log.write(*item->parsed); !error.isEmpty())
        emit track_failed(error);
}

QString ReceiverSession::start_track(const QString& folder) {
    return _track_log.open(folder);
}

void ReceiverSession::stop_track() {
    if (const QString error = _track_log.close(); !error.isEmpty()) emit track_failed(error);
}

void ReceiverSession::on_gnss_eof() {
    _end_of_stream(strings::END_OF_FILE);
}

void ReceiverSession::on_gnss_timeout() {
    _end_of_stream(strings::INACTIVITY_TIMEOUT);
}

// The error's own text follows through show_stream_error.
void ReceiverSession::on_stream_error() {
    emit stream_ended();
    close();
}

void ReceiverSession::show_stream_error(const QString& text) {
    emit status_message(text, ERRCOL);
}

void ReceiverSession::on_replay_seek() {
    emit replay_moved();
}

void ReceiverSession::on_replay_caught_up() {
    emit replay_caught_up();
}

void ReceiverSession::_end_of_stream(const QString& message) {
    emit stream_ended();
    close();
    // Sent after close(), so the reason follows the change to Disconnected and is not overtaken by
    // it.
    emit status_message(message, ERRCOL);
}

QString ReceiverSession::start_logging(const QString& folder) {
    return _data_log.open_logfile(folder);
}

void ReceiverSession::stop_logging() {
    _data_log.close_logfile();
}

void ReceiverSession::restart_logging() {
    // Nothing is opened here: the file waits for the next write.
    if (_configuration.flag(setting::DATA_LOG))
        _data_log.open_on_next_write();
    else
        _data_log.close_logfile();
}

void ReceiverSession::write_data_log(const Bytes& raw_data, const MessagePtr& parsed_data) {
    if (!_configuration.flag(setting::DATA_LOG)) return;
    const QString error = _data_log.write_logfile(
        _configuration.text(setting::LOG_PATH),
        _configuration.text(setting::LOG_FORMAT).toStdString(), raw_data, parsed_data.get());
    if (error.isEmpty()) return;
    // A log that cannot be written (folder gone, disk full) ends logging; what was written stays.
    _data_log.close_logfile();
    // The setting is not cleared here; while it stays on, the next message calls write_logfile()
    // again.
    emit data_log_failed(error);
}

// Without an open connection the frame is silently dropped, so callers need not check first.
void ReceiverSession::_queue_command(Bytes frame) {
    if (_queues) _queues->queue_command(std::move(frame));
}

// NMEA output wins when both flags are set; with neither set the command is refused by an
// exception.
void ReceiverSession::set_protocol() {
    if (_configuration.flag(setting::NMEA_OUTPUT))
        _queue_command(nmea_output_frame(NMEA_ALL_SENTENCES));
    else if (_configuration.flag(setting::KLTR_OUTPUT))
        _queue_command(kltr_output_frame());
    else
        throw CommandRefused(strings::SET_PROTOCOL_ERROR.toStdString());
}

void ReceiverSession::set_solution_rate() {
    const double requested = _configuration.number(setting::SOLUTION_RATE).value_or(0.0);
    // A rate not offered reaches the frame builder as 0, which it refuses.
    const int rate = is_solution_rate(requested) ? static_cast<int>(requested) : 0;
    _queue_command(solution_rate_frame(rate));
    // Comes after the frame is built, so if the builder throws, the flag keeps its former value.
    _data_rate_20_Hz = rate == 20;
}

void ReceiverSession::set_constellations() {
    const bool gps = _configuration.flag(setting::USE_GPS);
    const bool gln = _configuration.flag(setting::USE_GLONASS);
    // With neither system chosen the mode is -1, leaving the decision to the frame builder.
    const int mode = gps && gln ? MODE_GPS_GLONASS
                     : gln      ? MODE_GLONASS_ONLY
                     : gps      ? MODE_GPS_ONLY
                                : -1;
    _queue_command(constellation_frame(mode));
}

void ReceiverSession::set_raim_state() {
    _queue_command(raim_frame(_configuration.flag(setting::RAIM_STATE)));
}

bool ReceiverSession::set_all() {
    try {
        // The order matters on a refusal: the settings after the refused one are not sent.
        set_protocol();
        set_solution_rate();
        set_constellations();
        set_raim_state();
    } catch (const CommandRefused&) {
        return false;  // the user sees no message; the frames before it stay queued
    }
    emit status_message(strings::SETTINGS_SENT, OKCOL);
    return true;
}

void ReceiverSession::poll_version() {
    _queue_command(identity_poll_frame());
}

}  // namespace orbiscope
