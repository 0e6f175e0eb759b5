// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the reader thread needs to open and run one connection. The settings panel fills it on the
// GUI thread when the user connects; the thread gets its own copy, so it never reads a widget.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "orbiscope/acquisition/live_stream.h"
#include "orbiscope/acquisition/stop_signal.h"
#include "orbiscope/protocol/socket_endpoint.h"

namespace orbiscope {

struct ConnectionSettings;

// Opens a live connection's stream on the reader thread, which then owns it; throws StreamError
// with a text that names what failed. `stop` is the reader's stop signal: the stream's waits end
// when it is set.
using LiveStreamFactory =
    std::function<std::unique_ptr<LiveStream>(const ConnectionSettings&, const StopSignal&)>;

// The serial port that `settings.serial_settings` describes.
std::unique_ptr<LiveStream> open_serial_stream(const ConnectionSettings& settings,
                                               const StopSignal& stop);
// The socket that `settings.socket_endpoint` names.
std::unique_ptr<LiveStream> open_socket_stream(const ConnectionSettings& settings,
                                               const StopSignal& stop);

class StreamTap;

struct SerialSettings {
    QString port;  // device name ("/dev/ttyUSB0", "COM3") or path
    int bpsrate = 9600;
    int databits = 8;
    double stopbits = 1.0;  // 1, 1.5 or 2
    char parity = 'N';      // N, E, O, M or S
    bool xonxoff = false;
    bool rtscts = false;
    std::optional<double> timeout = 0.1;  // seconds; none blocks until data arrives
};

enum class ConnectionKind { Serial, File, Socket };

struct ConnectionSettings {
    ConnectionKind conntype = ConnectionKind::Serial;
    SerialSettings serial_settings;
    SocketEndpoint socket_endpoint;  // for a socket
    QString in_filepath;             // the file to replay
    int inactivity_timeout = 0;      // whole seconds without data from the receiver; 0 is off
    // A file's speed to start at: recording seconds per second, or 0 for as fast as it goes.
    double replay_speed = 0.0;
    // How a live connection's stream is opened: the serial port unless another link is chosen
    // (a simulated receiver in the tests).
    LiveStreamFactory open_stream = open_serial_stream;
    // Where every byte received is copied for the programs sharing the stream; none without.
    std::shared_ptr<StreamTap> tap;
};

}  // namespace orbiscope
