// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the reader thread needs to open and run one connection. The settings panel fills it on the
// GUI thread when the user connects; the thread gets its own copy, so it never reads a widget.
#include <QString>
#include <optional>

namespace orbiscope {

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

enum class ConnectionKind { Serial, File };

struct ConnectionSettings {
    ConnectionKind conntype = ConnectionKind::Serial;
    SerialSettings serial_settings;
    QString in_filepath;         // the file to replay
    int inactivity_timeout = 0;  // whole seconds without serial data; 0 is off
    // A file's speed to start at: recording seconds per second, or 0 for as fast as it goes.
    double replay_speed = 0.0;
};

}  // namespace orbiscope
