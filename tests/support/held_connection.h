// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connections that a test opens on the real session and that stay open until the test closes
// them: a serial line on a pseudo-terminal the test plays the receiver on, and a recording
// replayed so slowly that its second message is not due for over an hour.
#include <QSocketNotifier>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <stdexcept>

#include "orbiscope/core/receiver_session.h"
#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/nmea_checksum.h"
#ifndef _WIN32
#include "support/pty_pair.h"
#endif
#include "support/signal_wait.h"

namespace orbiscope::testing {

#ifndef _WIN32  // the receiver's end of a serial line is a pseudo-terminal

// Opens a serial connection to `line` and takes the identity poll every serial connection
// starts with, so what the test reads from the line next is what it caused itself. Once that
// connection closes, the line has hung up: a new connection needs a new line.
inline void open_serial(ReceiverSession& session, PtyPair& line) {
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::Serial;
    settings.serial_settings.port = QString::fromStdString(line.slave_path());
    settings.serial_settings.bpsrate = 115200;
    session.open(settings);
    // The event loop runs meanwhile: the session starts the reader from it once the last one has
    // let go of its port.
    const std::size_t size = identity_poll_frame().size();
    QSocketNotifier written(line.master_handle(), QSocketNotifier::Read);
    Bytes first;
    wait_for(&written, &QSocketNotifier::activated, [&] {
        first += line.receive(size - first.size(), std::chrono::milliseconds(20));
        return first.size() >= size;
    });
    if (first != identity_poll_frame()) throw std::runtime_error("no identity poll on the line");
}
#endif

class HeldRecording {
  public:
    // Two time sentences five recording seconds apart.
    HeldRecording() : _path(_dir.filePath("held.log")) {
        std::ofstream(_path.toStdString(), std::ios::binary)
            << nmea::make_sentence("GNZDA,120000,15,12,2026,00,00")
            << nmea::make_sentence("GNZDA,120005,15,12,2026,00,00");
    }

    // Opens the replay at a thousandth of real time.
    void open(ReceiverSession& session) const {
        ConnectionSettings settings;
        settings.conntype = ConnectionKind::File;
        settings.in_filepath = _path;
        settings.replay_speed = 0.001;
        session.open(settings);
    }

  private:
    QTemporaryDir _dir;
    QString _path;
};

}  // namespace orbiscope::testing
