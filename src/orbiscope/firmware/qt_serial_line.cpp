// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/qt_serial_line.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

#ifdef _WIN32
#include <windows.h>
#else
#include <termios.h>
#endif

namespace orbiscope {
namespace {

// Longest single wait on the port.
constexpr int WAIT_SLICE_MS = 50;
// A write may take the time its bits need on the line (8N2 plus the start bit) and this much more.
constexpr int WRITE_SLACK_MS = 2000;
constexpr int BITS_PER_BYTE = 11;
constexpr const char* WRITE_TIMEOUT_TEXT = "Write timeout";
constexpr const char* LINE_LOST_TEXT = "Потеряна связь с портом ";
constexpr const char* NOT_OPEN_TEXT = "Attempting to use a port that is not open";
constexpr const char* OPEN_FAILED_TEXT = "Не удалось открыть порт ";

// The last stage of a drain: blocks until the system's own output buffer for the port is empty.
// Qt's buffer must have been passed on before, since the system does not know of it.
void drain_system_output(QtSerialLine::PortHandle handle) {
#ifdef _WIN32
    FlushFileBuffers(handle);
#else
    tcdrain(handle);
#endif
}

}  // namespace

// No port is touched here; open() makes it. The system drain is the default until set_drain()
// replaces it.
QtSerialLine::QtSerialLine(std::string port_name, StopRequest stop)
    : _port_name(std::move(port_name)), _stop(std::move(stop)), _drain(drain_system_output) {}

QtSerialLine::~QtSerialLine() {
    close();
}

// Turns the port's current error into a StreamError. It needs an existing port, and does not close
// it.
void QtSerialLine::fail() {
    const auto error = _port->error();
    // A line that breaks off reports whatever the system's last error was ("Inappropriate ioctl
    // for device" from a pseudo-terminal), so say what happened instead.
    const bool lost = error == QSerialPort::ReadError || error == QSerialPort::WriteError ||
                      error == QSerialPort::ResourceError;
    const std::string reason =
        lost ? std::string(LINE_LOST_TEXT) + _port_name : _port->errorString().toStdString();
    // The reason is copied first, because clearing the error also resets its text. Without the
    // clearing, later checks of error() would see this old failure again.
    _port->clearError();
    throw StreamError(reason);
}

void QtSerialLine::require_open() const {
    if (!is_open()) throw StreamError(NOT_OPEN_TEXT);
}

// Sets all line parameters from the stored fields, stopping at the first that is refused. Any
// stop-bit value other than 2 means one stop bit.
void QtSerialLine::configure() {
    const bool configured =
        _port->setBaudRate(_baudrate) && _port->setDataBits(QSerialPort::Data8) &&
        _port->setParity(QSerialPort::NoParity) &&
        _port->setStopBits(_stopbits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
        _port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) fail();
}

void QtSerialLine::open() {
    if (is_open()) return;
    _port = std::make_unique<QSerialPort>();
    _port->setPortName(QString::fromStdString(_port_name));
    if (!_port->open(QIODevice::ReadWrite)) {
        // The text must be taken before the port object that holds it is destroyed.
        const std::string reason = _port->errorString().toStdString();
        _port.reset();
        throw StreamError(OPEN_FAILED_TEXT + _port_name + ": " + reason);
    }
    configure();
    // Whatever the line carried before belongs to an earlier step.
    _port->clear(QSerialPort::Input);
}

// Draining comes first, while the handle is still valid. On a port that is not open this only
// drops the object, so a repeated call, or the destructor after a close, does nothing more.
void QtSerialLine::close() {
    if (is_open()) drain();
    if (_port) _port->close();
    _port.reset();
}

void QtSerialLine::drain() {
    // Moves Qt's buffer into the system, going on as long as each wait makes progress. A wait that
    // fails or brings nothing within the slice ends the loop, so a stuck port cannot hold it here
    // with bytes still queued.
    while (_port->bytesToWrite() > 0 && _port->waitForBytesWritten(WAIT_SLICE_MS)) {
    }
    _drain(_port->handle());
}

bool QtSerialLine::is_open() const {
    return _port && _port->isOpen();
}

// The rate is stored first, so that a closed port picks it up in configure(). On an open one the
// queued bytes leave at the old rate before the change.
void QtSerialLine::set_baudrate(int bits_per_second) {
    _baudrate = bits_per_second;
    if (!is_open()) return;
    drain();
    if (!_port->setBaudRate(_baudrate)) fail();
}

void QtSerialLine::set_stopbits(int stop_bits) {
    _stopbits = stop_bits;
    if (!is_open()) return;
    // Bytes still on their way must go out with the stop bits they were written for.
    drain();
    if (!_port->setStopBits(_stopbits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)) fail();
}

std::size_t QtSerialLine::in_waiting() {
    require_open();
    _port->waitForReadyRead(0);  // takes in what the system has received
    return static_cast<std::size_t>(_port->bytesAvailable());
}

// Each round takes what Qt has buffered, then checks the limit and the stop request, then the
// time, and only then waits. The time-out covers the whole call and is not restarted by arriving
// bytes. Whatever was gathered is returned, so a short or empty result means a time-out or a stop.
Bytes QtSerialLine::read_until(std::size_t limit, int last) {
    require_open();
    Bytes data;
    QElapsedTimer timer;
    timer.start();
    // Rounded up, so that 0.0004 s becomes 1 ms and not 0. Without a time-out, -1 switches the
    // time check off.
    const qint64 budget_ms = _timeout ? static_cast<qint64>(std::ceil(*_timeout * 1000.0)) : -1;
    bool polled = false;  // a time-out of 0 still takes what has arrived
    while (true) {
        char byte;
        while (data.size() < limit && _port->getChar(&byte)) {
            data.push_back(byte);
            // The cast gives 0 to 255, so a last of -1 matches no byte. With a signed char, 0xFF
            // would equal -1 and end a plain read early.
            if (static_cast<unsigned char>(byte) == last) return data;
        }
        if (data.size() >= limit || stop_requested(_stop)) return data;
        qint64 wait_ms = WAIT_SLICE_MS;
        if (budget_ms >= 0) {
            const qint64 left = budget_ms - timer.elapsed();
            if (left <= 0 && polled) return data;
            // With 120 ms allowed and 100 gone the wait is 20 ms; with 30 gone it is one slice of
            // 50, so that a stop request is noticed soon.
            wait_ms = std::clamp<qint64>(left, 0, WAIT_SLICE_MS);
        }
        // A wait that merely runs out also returns false and sets TimeoutError, so only other
        // errors count as a failure. The time-out is cleared to leave a fresh state for the next
        // round.
        if (!_port->waitForReadyRead(static_cast<int>(wait_ms))) {
            const auto error = _port->error();
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) fail();
            _port->clearError();
        }
        polled = true;
    }
}

Bytes QtSerialLine::read(std::size_t n) {
    // Returns before the open check, so a request for nothing succeeds on a closed port too.
    if (n == 0) return {};
    return read_until(n, -1);
}

Bytes QtSerialLine::readline(std::size_t limit) {
    if (limit == 0) return {};
    return read_until(limit, '\n');
}

// Queues the data in Qt, then waits until that queue is empty. The system or the bridge may still
// hold bytes on return; drain() waits for the system's part.
void QtSerialLine::write(const Bytes& data) {
    require_open();
    if (_port->write(data.data(), static_cast<qint64>(data.size())) !=
        static_cast<qint64>(data.size()))
        fail();
    // 960 bytes at 9600 bit/s need 960 × 11 × 1000 / 9600 = 1100 ms, so the limit is 3100 ms. The
    // 64-bit product keeps long data from overflowing.
    const qint64 limit_ms =
        WRITE_SLACK_MS + static_cast<qint64>(data.size()) * BITS_PER_BYTE * 1000 / _baudrate;
    QElapsedTimer timer;
    timer.start();
    while (_port->bytesToWrite() > 0) {
        if (timer.elapsed() > limit_ms) throw SerialTimeoutError(WRITE_TIMEOUT_TEXT);
        // One slice without progress is no failure; the overall limit above decides when to give
        // up.
        if (!_port->waitForBytesWritten(WAIT_SLICE_MS) && _port->error() != QSerialPort::NoError &&
            _port->error() != QSerialPort::TimeoutError)
            fail();
        _port->clearError();
    }
}

}  // namespace orbiscope
