// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/win32_serial_line.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "orbiscope/acquisition/win32_comm.h"

namespace orbiscope {
namespace {

// Longest single wait on the port.
constexpr unsigned WAIT_SLICE_MS = 50;
// A write may take the time its bits need on the line (8N2 plus the start bit) and this much more.
constexpr unsigned WRITE_SLACK_MS = 2000;
constexpr int BITS_PER_BYTE = 11;
constexpr const char* WRITE_TIMEOUT_TEXT = "Write timeout";
constexpr const char* NOT_OPEN_TEXT = "Attempting to use a port that is not open";
// The most that one read asks of the port. Bytes beyond what the caller wanted wait in _pending
// for the next call.
constexpr std::size_t CHUNK = 4096;

}  // namespace

// Delegates with the system's own calls; the other constructor takes the set of calls to use.
Win32SerialLine::Win32SerialLine(std::string port_name, StopRequest stop)
    : Win32SerialLine(std::move(port_name), std::move(stop), system_win32_comm()) {}

Win32SerialLine::Win32SerialLine(std::string port_name, StopRequest stop, Win32Comm& comm)
    : _port_name(std::move(port_name)), _stop(std::move(stop)), _comm(comm) {}

Win32SerialLine::~Win32SerialLine() {
    close();
}

// Builds the whole line setup from the stored fields, so that a change of one value keeps the
// other.
Win32LineSettings Win32SerialLine::settings() const {
    Win32LineSettings line;
    line.baudrate = _baudrate;
    line.stopbits = _stopbits == 2 ? 2.0 : 1.0;
    return line;
}

// The single check for an open port: reads, writes and in_waiting() reach the port through it and
// throw StreamError when it is closed.
Win32SerialPort& Win32SerialLine::port() const {
    if (!_port) throw StreamError(NOT_OPEN_TEXT);
    return *_port;
}

void Win32SerialLine::open() {
    if (_port) return;
    // The port's constructor drops whatever the line carried before: it belongs to an earlier step.
    _port = std::make_unique<Win32SerialPort>(_port_name, settings(), _comm);
    // Bytes left over from an earlier opening must not be read as a reply on this one.
    _pending.clear();
}

void Win32SerialLine::close() {
    _port.reset();  // waits for written bytes to leave, then closes
    _pending.clear();
}

// Stored first, so that settings() carries the new rate now, or at the next open() if the port is
// closed.
void Win32SerialLine::set_baudrate(int bits_per_second) {
    _baudrate = bits_per_second;
    if (_port) _port->configure(settings());
}

void Win32SerialLine::set_stopbits(int stop_bits) {
    _stopbits = stop_bits;
    if (_port) _port->configure(settings());
}

std::size_t Win32SerialLine::in_waiting() {
    // Bytes already fetched from the system but not yet handed out count as waiting too.
    return _pending.size() + port().in_waiting();
}

// Each round serves the caller from _pending first and reads the port only when that is not
// enough. The time-out runs from the start of the call, and what was gathered by then is returned,
// possibly nothing.
Bytes Win32SerialLine::read_until(std::size_t limit, int last) {
    Win32SerialPort& line = port();
    Bytes data;
    const auto start = std::chrono::steady_clock::now();
    // Rounded up, so that a very short time-out does not turn into 0; -1 means no time-out.
    const long long budget_ms =
        _timeout ? static_cast<long long>(std::ceil(*_timeout * 1000.0)) : -1;
    bool polled = false;  // a time-out of 0 still takes what has arrived
    while (true) {
        // The subtraction cannot wrap, since the loop returns as soon as the limit is reached.
        std::size_t take = std::min(limit - data.size(), _pending.size());
        if (last >= 0) {
            const auto found = _pending.find(static_cast<char>(last));
            // With "AB\nCD" pending and a line wanted, 3 bytes are taken and "CD" stays for the
            // next call. An end byte beyond the limit is left alone.
            if (found != Bytes::npos && found < take) take = found + 1;
        }
        data.append(_pending, 0, take);
        _pending.erase(0, take);
        // With last at -1 only the limit counts, so read() passes over line breaks.
        if (data.size() >= limit ||
            (last >= 0 && !data.empty() && static_cast<unsigned char>(data.back()) == last))
            return data;
        unsigned wait_ms = WAIT_SLICE_MS;
        if (budget_ms >= 0) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
            const long long left = budget_ms - elapsed;
            if (left <= 0 && polled) return data;
            // Once the time is used up, the first round still polls with a wait of 0.
            wait_ms = static_cast<unsigned>(std::clamp<long long>(left, 0, WAIT_SLICE_MS));
        }
        // _pending is empty here: a leftover would mean that the limit or the end byte was
        // reached, and the call would have returned. It can therefore serve as the read buffer,
        // cut down to what really arrived.
        _pending.resize(CHUNK);
        _pending.resize(line.read_some(_pending.data(), CHUNK, wait_ms));
        polled = true;
    }
}

Bytes Win32SerialLine::read(std::size_t n) {
    if (n == 0) return {};
    return read_until(n, -1);
}

Bytes Win32SerialLine::readline(std::size_t limit) {
    // A request for nothing is answered without needing an open port.
    if (limit == 0) return {};
    return read_until(limit, '\n');
}

// 1920 bytes at 115200 bit/s need 183 ms, so the limit is 2183 ms. The product is formed in long
// long, so long data does not overflow it.
void Win32SerialLine::write(const Bytes& data) {
    const auto limit_ms = static_cast<unsigned>(
        WRITE_SLACK_MS + static_cast<long long>(data.size()) * BITS_PER_BYTE * 1000 / _baudrate);
    // A false result is taken as the limit having run out, and is reported as a time-out.
    if (!port().write_all(data.data(), data.size(), limit_ms))
        throw SerialTimeoutError(WRITE_TIMEOUT_TEXT);
}

}  // namespace orbiscope
