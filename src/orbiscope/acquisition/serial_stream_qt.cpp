// SPDX-License-Identifier: GPL-3.0-or-later
// The serial stream over Qt SerialPort (serial_stream_windows.cpp: over the Win32 calls).
#include "orbiscope/acquisition/serial_stream.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

#ifdef Q_OS_LINUX
#include <poll.h>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace orbiscope {

namespace {

// Longest single wait where a stop cannot wake the wait, so the flag is seen within this time.
constexpr int WAIT_SLICE_MS = 50;
// How long a write may take to leave the computer before the port counts as stuck.
constexpr int WRITE_TIMEOUT_MS = 2000;
constexpr const char* WRITE_TIMEOUT_TEXT = "Write timeout";
// A port that fails while open has lost its device (cable pulled, receiver switched off); the
// system's own text for it ("Inappropriate ioctl for device") tells the user nothing.
constexpr const char* DISCONNECTED_TEXT = "device disconnected";
// The serial library says "Permission error while locking the device" when another program
// holds the port, which sends the user to check their rights instead.
constexpr const char* IN_USE_TEXT = "the port is in use by another program";

// Whether a refused open was the lock of another program: the device itself is open to us.
bool held_by_another(const QSerialPort& port, const QString& name) {
    if (port.error() != QSerialPort::PermissionError) return false;
#ifdef Q_OS_UNIX
    return access(QFile::encodeName(name).constData(), R_OK | W_OK) == 0;
#else
    (void)name;
    return true;  // the system refuses a second opener of a port as access denied
#endif
}

QSerialPort::Parity parity_of(char code) {
    switch (code) {
        case 'E':
            return QSerialPort::EvenParity;
        case 'O':
            return QSerialPort::OddParity;
        case 'M':
            return QSerialPort::MarkParity;
        case 'S':
            return QSerialPort::SpaceParity;
        default:
            return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits stop_bits_of(double stopbits) {
    if (stopbits == 1.5) return QSerialPort::OneAndHalfStop;
    if (stopbits == 2.0) return QSerialPort::TwoStop;
    return QSerialPort::OneStop;
}

QSerialPort::DataBits data_bits_of(int databits) {
    switch (databits) {
        case 5:
            return QSerialPort::Data5;
        case 6:
            return QSerialPort::Data6;
        case 7:
            return QSerialPort::Data7;
        default:
            return QSerialPort::Data8;
    }
}

QSerialPort::FlowControl flow_of(const SerialSettings& settings) {
    if (settings.rtscts) return QSerialPort::HardwareControl;
    if (settings.xonxoff) return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}

}  // namespace

SerialStream::SerialStream(const SerialSettings& settings, const StopSignal& stop)
    : _name(settings.port), _stop(stop), _timeout(settings.timeout) {
    _port.setPortName(settings.port);
    if (!_port.open(QIODevice::ReadWrite)) fail();
    const bool configured = _port.setBaudRate(settings.bpsrate) &&
                            _port.setDataBits(data_bits_of(settings.databits)) &&
                            _port.setParity(parity_of(settings.parity)) &&
                            _port.setStopBits(stop_bits_of(settings.stopbits)) &&
                            _port.setFlowControl(flow_of(settings));
    if (!configured) fail();
    _opened = true;
}

SerialStream::~SerialStream() {
    _port.close();
}

void SerialStream::fail() {
    const QString reason = _opened                         ? QString::fromLatin1(DISCONNECTED_TEXT)
                           : held_by_another(_port, _name) ? QString::fromLatin1(IN_USE_TEXT)
                                                           : _port.errorString();
    throw StreamError((_name + QStringLiteral(": ") + reason).toStdString());
}

void SerialStream::wait_for_data(int milliseconds) {
#ifdef Q_OS_LINUX
    if (_stop.poll_handle() >= 0) {
        pollfd handles[] = {{static_cast<int>(_port.handle()), POLLIN, 0},
                            {_stop.poll_handle(), POLLIN, 0}};
        // Nothing yet, an interruption or a stop: the caller looks at its flag and its clock.
        if (poll(handles, 2, milliseconds) <= 0 || handles[1].revents != 0) return;
        // The port has news (data, or an error): the serial library takes it at once.
        milliseconds = 0;
    }
#endif
    // Without a stop handle, wait in slices and let the caller look at the flag between them.
    if (milliseconds < 0 || milliseconds > WAIT_SLICE_MS) milliseconds = WAIT_SLICE_MS;
    if (_port.waitForReadyRead(milliseconds)) return;
    const auto error = _port.error();
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) {
        _port.clearError();
        return;
    }
    fail();
}

void SerialStream::wait_for_news(WakeSignal& news, std::optional<std::chrono::milliseconds> limit) {
#ifdef Q_OS_LINUX
    if (_stop.poll_handle() < 0 || news.poll_handle() < 0 || _port.bytesAvailable() > 0) return;
    pollfd handles[] = {{static_cast<int>(_port.handle()), POLLIN, 0},
                        {_stop.poll_handle(), POLLIN, 0},
                        {news.poll_handle(), POLLIN, 0}};
    const int wait_ms = limit ? static_cast<int>(std::max<long long>(limit->count(), 0)) : -1;
    // Whatever woke the poll (an interruption included), the read that follows looks at it.
    if (poll(handles, 3, wait_ms) > 0 && handles[2].revents != 0) news.clear();
#else
    (void)news;
    (void)limit;
#endif
}

bool SerialStream::take_received(Bytes& data, std::size_t limit, Until until) {
    const qint64 received = _port.bytesAvailable();
    if (received <= 0) return false;
    const std::size_t had = data.size();
    const qint64 room =
        static_cast<qint64>(std::min(limit - had, static_cast<std::size_t>(received)));
    // One more byte than taken: a line is copied with a terminating zero after it.
    data.resize(had + static_cast<std::size_t>(room) + 1);
    const qint64 taken = until == Until::LineFeed ? _port.readLine(data.data() + had, room + 1)
                                                  : _port.read(data.data() + had, room);
    data.resize(had + static_cast<std::size_t>(std::max<qint64>(taken, 0)));
    return taken > 0;
}

void SerialStream::write(const Bytes& data) {
    if (_port.write(data.data(), static_cast<qint64>(data.size())) !=
        static_cast<qint64>(data.size()))
        fail();
    QElapsedTimer timer;
    timer.start();
    while (_port.bytesToWrite() > 0) {
        if (timer.elapsed() > WRITE_TIMEOUT_MS)
            throw StreamError(_name.toStdString() + ": " + WRITE_TIMEOUT_TEXT);
        if (!_port.waitForBytesWritten(WAIT_SLICE_MS) && _port.error() != QSerialPort::NoError &&
            _port.error() != QSerialPort::TimeoutError)
            fail();
    }
}

}  // namespace orbiscope
