// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's side of the receiver: the connection's status, the reader thread and the queues
// of the connection, the receiver commands and the data log. The window shows what the session
// announces through its signals and asks for connections and commands through its calls.
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "orbiscope/acquisition/connection_queues.h"
#include "orbiscope/acquisition/connection_status.h"
#include "orbiscope/acquisition/data_log.h"
#include "orbiscope/acquisition/stream_events.h"
#include "orbiscope/acquisition/stream_handler.h"
#include "orbiscope/acquisition/stream_server.h"
#include "orbiscope/acquisition/track_log.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope {

class Configuration;
class StreamTap;

class ReceiverSession : public QObject, public StreamEvents {
    Q_OBJECT
  public:
    // The commands and the data log follow the settings in `configuration`.
    explicit ReceiverSession(const Configuration& configuration, QObject* parent = nullptr);
    // Stops sharing the stream before anything it reports to is gone.
    ~ReceiverSession() override;

    // Disconnected, Connected (a serial port), ConnectedSocket or ConnectedFile (a recording),
    // as announced by status_changed.
    ConnectionStatus status() const { return _status; }
    // The serial port of the open connection; empty for a recording and while disconnected.
    const QString& port() const { return _port; }
    // Opens the connection `settings` names, closing one still open first: fresh queues, the new
    // status announced, then connection_opened, the identity poll queued as the first command to
    // a receiver (serial port or socket), and the reader thread started. What the reader receives
    // goes to the programs sharing the stream too.
    void open(const ConnectionSettings& settings);
    // Stops the reader, drops the queues with whatever they still hold and announces
    // Disconnected.
    void close();
    // At exit: closes the data log, stops sharing and stops the reader, announcing nothing.
    void shut_down();
    // Waits up to `timeout` for every reader started so far to end; true when all have.
    bool join(std::chrono::milliseconds timeout) { return _stream_handler.join(timeout); }

    // The open connection's queues; null while disconnected.
    std::shared_ptr<ConnectionQueues> queues() const { return _queues; }
    // The stream counters of the latest connection; null before the first.
    std::shared_ptr<const PublishedCounters> counters() const { return _stream_handler.counters(); }
    // The controls of the latest file connection; null before the first and for a serial one.
    std::shared_ptr<ReplayControl> replay() const { return _stream_handler.replay(); }

    // Follows the sharing settings (sockserver_b, sockhost_s, sockport_n, sockmode_b): the
    // stream server starts, stops, or starts again on another address or mode. Whether a
    // connection is open makes no difference; its clients stay connected across connections.
    void share_stream();
    // Whether the stream server runs (it may still have failed to listen: see status_message).
    bool sharing() const;
    // The port the shared stream is served on once the server listens, else 0.
    int shared_port() const;
    // The programs connected to the shared stream now.
    int stream_clients() const { return _stream_clients; }

    // Receiver commands: each queues one frame built from the settings for the reader thread to
    // write; without a connection the frame goes nowhere. A refused setting throws
    // CommandRefused with its fixed text and queues nothing.
    void set_protocol();
    void set_solution_rate();
    void set_constellations();
    void set_raim_state();
    // The four above in order, then "Settings messages sent". A refusal ends the sequence
    // without a message (frames queued before it stay queued); returns whether all went.
    bool set_all();
    void poll_version();
    // Whether the last solution rate sent was 20 Hz, until the displays start afresh.
    bool is_data_rate_20_Hz() const { return _data_rate_20_Hz; }
    void forget_data_rate() { _data_rate_20_Hz = false; }

    // Logging on: a new file in `folder` at once; the error text when it cannot be opened
    // (empty on success).
    QString start_logging(const QString& folder);
    void stop_logging();
    // Follows the logging switch of the settings after they were loaded: on, the next message
    // starts a new file in the folder they name; off, the log closes.
    void restart_logging();
    const DataLog& data_log() const { return _data_log; }
    // Track recording: with recordtrack_b on and a folder in trackpath_s, each connection writes
    // its fixes into a new GPX file there, closed at the end of the connection and at exit.
    // start_track begins one at once (the error text, empty on success); stop_track ends it.
    QString start_track(const QString& folder);
    void stop_track();
    const TrackLog& track_log() const { return _track_log; }
    // Appends a handled message to the data log while logging is on. A log that cannot be
    // written ends logging (what was written stays) and is announced by data_log_failed.
    void write_data_log(const Bytes& raw_data, const MessagePtr& parsed_data);

  signals:
    void status_changed(ConnectionStatus status);
    // A new connection is open: the status record and every display start afresh.
    void connection_opened();
    // One message from the reader, handled before the reader reads on.
    void message_received(const Bytes& raw_data, const MessagePtr& parsed_data);
    // The stream ended by itself (end of file, inactivity, error), just before the status turns
    // to Disconnected: the time to show what was read.
    void stream_ended();
    // A replay moved to another place: what was shown belongs to the old place.
    void replay_moved();
    // After a seek the epoch found at the new place has been handed over.
    void replay_caught_up();
    // A line for the status bar.
    void status_message(const QString& message, const QString& color);
    void data_log_failed(const QString& error);
    // The track could not be written: recording ended, what was written stays.
    void track_failed(const QString& error);
    // Sharing started or stopped, or a program connected to the shared stream or left it.
    void stream_clients_changed(int clients);

  public slots:
    // The reader thread's events, carried out on the GUI thread.
    void on_message_queued() override;
    void on_gnss_eof() override;
    void on_gnss_timeout() override;
    void on_stream_error() override;
    void show_stream_error(const QString& text) override;
    void on_replay_seek() override;
    void on_replay_caught_up() override;

  private:
    void _announce(ConnectionStatus status);
    void _end_of_stream(const QString& message);
    // The queue the next read event takes its message from.
    MessageQueue<ReadResult>* _read_queue();
    void _queue_command(Bytes frame);

    const Configuration& _configuration;
    // The sharing now: the server's settings, none while off.
    std::optional<StreamServer::Settings> _shared;
    std::shared_ptr<StreamTap> _tap;
    int _stream_clients = 0;
    unsigned _server_generation = 0;  // one more at each start or stop of the server
    ConnectionStatus _status = ConnectionStatus::Disconnected;
    QString _port;
    std::shared_ptr<ConnectionQueues> _queues;
    // The last closed connection's queues, while messages it read before it closed are left.
    std::shared_ptr<ConnectionQueues> _closed_queues;
    bool _data_rate_20_Hz = false;
    DataLog _data_log;
    TrackLog _track_log;
    StreamHandler _stream_handler;
};

}  // namespace orbiscope
