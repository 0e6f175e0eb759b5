// SPDX-License-Identifier: GPL-3.0-or-later
// The serial stream on Windows, over the Win32 calls (serial_stream.cpp: over Qt SerialPort).
#include <algorithm>
#include <chrono>

#include "orbiscope/acquisition/serial_stream.h"
// Winsock's header before windows.h, which win32_comm.h brings.
#include "orbiscope/protocol/socket_system.h"

#include "orbiscope/acquisition/win32_comm.h"

namespace orbiscope {

namespace {

// Longest single wait on the port, so a stop or a command is seen within this time. A wait on
// the port cannot sleep on the stop and wake-up sockets too: the port is opened for synchronous
// calls, since Wine's serial emulation never completes an overlapped read on a terminal (the
// live tests run there) and cannot cancel a synchronous one (CancelSynchronousIo answers
// ERROR_NOT_FOUND). So the wait reads in slices, each ending at the first byte that arrives, and
// looks at the stop and the wake-up between them.
constexpr unsigned WAIT_SLICE_MS = 50;
constexpr unsigned WRITE_TIMEOUT_MS = 2000;
constexpr const char* WRITE_TIMEOUT_TEXT = "Write timeout";
constexpr std::size_t CHUNK = 4096;

// Whether the wake-up has rung, without waiting.
bool rung(const WakeSignal& news) {
    pollfd entry{news.poll_handle(), POLLIN, 0};
    return news.poll_handle() != sockets::NO_SOCKET && sockets::poll_sockets(&entry, 1, 0) > 0;
}

Win32LineSettings line_settings(const SerialSettings& settings) {
    return {settings.bpsrate,  settings.databits, settings.parity,
            settings.stopbits, settings.rtscts,   settings.xonxoff};
}

}  // namespace

SerialStream::SerialStream(const SerialSettings& settings, const StopSignal& stop)
    : SerialStream(settings, stop, system_win32_comm()) {}

SerialStream::SerialStream(const SerialSettings& settings, const StopSignal& stop, Win32Comm& comm)
    : _name(settings.port),
      _port(settings.port.toStdString(), line_settings(settings), comm),
      _stop(stop),
      _timeout(settings.timeout) {
    _opened = true;
}

SerialStream::~SerialStream() = default;

void SerialStream::wait_for_data(int milliseconds) {
    const unsigned wait = milliseconds < 0
                              ? WAIT_SLICE_MS
                              : std::min(static_cast<unsigned>(milliseconds), WAIT_SLICE_MS);
    const std::size_t had = _pending.size();
    _pending.resize(had + CHUNK);
    const std::size_t got = _port.read_some(_pending.data() + had, CHUNK, wait);
    _pending.resize(had + got);
}

void SerialStream::wait_for_news(WakeSignal& news, std::optional<std::chrono::milliseconds> limit) {
    using std::chrono::steady_clock;
    std::optional<steady_clock::time_point> end;
    if (limit) end = steady_clock::now() + *limit;
    while (_pending.empty() && !_stop) {
        if (rung(news)) {
            news.clear();
            return;
        }
        unsigned wait_ms = WAIT_SLICE_MS;
        if (end) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*end - steady_clock::now()).count();
            if (left <= 0) return;
            wait_ms = std::min(wait_ms, static_cast<unsigned>(left));
        }
        wait_for_data(static_cast<int>(wait_ms));
    }
}

bool SerialStream::take_received(Bytes& data, std::size_t limit, Until until) {
    if (_pending.empty()) wait_for_data(0);
    if (_pending.empty()) return false;
    std::size_t take = std::min(limit - data.size(), _pending.size());
    if (until == Until::LineFeed) {
        const auto feed =
            std::find(_pending.begin(), _pending.begin() + static_cast<long>(take), '\n');
        if (feed != _pending.begin() + static_cast<long>(take))
            take = static_cast<std::size_t>(feed - _pending.begin()) + 1;
    }
    data.append(_pending, 0, take);
    _pending.erase(0, take);
    return true;
}

void SerialStream::write(const Bytes& data) {
    if (!_port.write_all(data.data(), data.size(), WRITE_TIMEOUT_MS))
        throw StreamError(_name.toStdString() + ": " + WRITE_TIMEOUT_TEXT);
}

}  // namespace orbiscope
