// SPDX-License-Identifier: GPL-3.0-or-later
// What the serial stream does the same way on every system: reads bounded by the time-out and
// the stop signal, over each system's wait_for_data and take_received.
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

#include "orbiscope/acquisition/serial_stream.h"

namespace orbiscope {

std::unique_ptr<LiveStream> open_serial_stream(const ConnectionSettings& settings,
                                               const StopSignal& stop) {
    return std::make_unique<SerialStream>(settings.serial_settings, stop);
}

Bytes SerialStream::read_until(std::size_t limit, Until until) {
    Bytes data;
    QElapsedTimer timer;
    timer.start();
    const qint64 budget_ms = _timeout ? static_cast<qint64>(std::ceil(*_timeout * 1000.0)) : -1;
    bool polled = false;  // a time-out of 0 still takes what the port has received
    while (true) {
        if (data.size() < limit && take_received(data, limit, until)) {
            if (until == Until::LineFeed && data.back() == '\n') return data;
            if (until == Until::Some) return data;
            continue;
        }
        if (data.size() >= limit || _stop) return data;
        qint64 wait_ms = -1;  // until data or a stop
        if (budget_ms >= 0) {
            const qint64 left = budget_ms - timer.elapsed();
            if (left <= 0 && polled) return data;
            wait_ms = std::max<qint64>(left, 0);
        }
        wait_for_data(static_cast<int>(wait_ms));
        polled = true;
    }
}

Bytes SerialStream::read(std::size_t n) {
    if (n == 0) return {};
    return read_until(n, Until::Limit);
}

Bytes SerialStream::read_some(std::size_t n) {
    if (n == 0) return {};
    return read_until(n, Until::Some);
}

Bytes SerialStream::readline(std::size_t limit) {
    if (limit == 0) return {};
    return read_until(limit, Until::LineFeed);
}

}  // namespace orbiscope
