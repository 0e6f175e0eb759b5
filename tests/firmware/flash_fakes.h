// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test doubles for a flashing run: a bridge that records its GPIO calls, a clock that moves only
// when the run waits, and a technical port wired to the simulated boot path on that clock.
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kltr-sim/boot_loader_device.h"
#include "orbiscope/firmware/cp210x_runtime.h"
#include "orbiscope/firmware/flash_clock.h"
#include "orbiscope/firmware/serial_line.h"

namespace orbiscope::testing {

inline constexpr const char* STANDARD_PORT = "/dev/ttyUSB1";

// Records "bootm2 PORT VALUE" and "reset PORT"; a call can be made to fail: BOOTM2 writes of one
// value (the first `bootm2_failures` of them), and resets by their number (from 1).
class RecordingRuntime : public Cp210xRuntime {
  public:
    explicit RecordingRuntime(std::string enhanced = "/dev/ttyUSB0")
        : enhanced(std::move(enhanced)) {}

    BridgePorts find_cp2105s_ports() override {
        if (!find_error.empty()) throw Cp210xError(find_error);
        return {STANDARD_PORT, enhanced};
    }
    void set_bootm2_value(const std::string& port_name, int value) override {
        calls.push_back("bootm2 " + port_name + " " + std::to_string(value));
        if (failing_bootm2 == value && bootm2_failures-- > 0)
            throw Cp210xError("BOOTM2 на модуле не был установлен в состояние " +
                              std::to_string(value));
    }
    void cp2105_reset(const std::string& port_name) override {
        calls.push_back("reset " + port_name);
        if (failing_resets.contains(++_resets)) throw Cp210xError("Couldn't write settings.");
    }

    // The calls a run that entered boot mode makes: boot mode first, normal boot last.
    std::vector<std::string> boot_mode_and_back() const {
        return {"bootm2 " + enhanced + " 1", "reset " + std::string(STANDARD_PORT),
                "bootm2 " + enhanced + " 0", "reset " + std::string(STANDARD_PORT)};
    }

    std::string enhanced;
    std::string find_error;
    std::optional<int> failing_bootm2;
    int bootm2_failures = INT_MAX;
    std::set<int> failing_resets;
    std::vector<std::string> calls;

  private:
    int _resets = 0;
};

class FakeFlashClock : public FlashClock {
  public:
    double now() override { return time; }
    void sleep(double seconds) override { time += seconds; }
    double time = 1000.0;
};

// The technical port, with the simulated device at its far end. Reads that find nothing let the
// clock run to their time-out; output the device produces while the port is closed is lost.
class DeviceLine : public SerialLine {
  public:
    DeviceLine(kltrsim::BootLoaderDevice& device, FakeFlashClock& clock)
        : _device(device), _clock(clock) {}

    Bytes read(std::size_t n) override {
        require_open();
        const double deadline = _clock.time + _timeout.value_or(3600.0);
        while (_input.size() < n) {
            _input += _device.take_output(_clock.time);
            if (_input.size() >= n) break;
            const auto due = _device.next_output_time();
            if (!due || *due > deadline) {
                _clock.time = std::max(_clock.time, deadline);
                break;
            }
            _clock.time = std::max(_clock.time, *due);
        }
        const Bytes got = _input.substr(0, n);
        _input.erase(0, got.size());
        return got;
    }
    Bytes readline(std::size_t) override { return read(1); }
    void write(const Bytes& data) override {
        require_open();
        if (++_writes == timeout_on_write) throw SerialTimeoutError("Write timeout");
        _device.receive(data, _clock.time);
    }
    std::optional<double> timeout() const override { return _timeout; }
    void set_timeout(std::optional<double> seconds) override { _timeout = seconds; }
    void set_baudrate(int bits_per_second) override { _baudrate = bits_per_second; }
    void set_stopbits(int stop_bits) override { _stopbits = stop_bits; }
    void open() override {
        _device.take_output(_clock.time);  // sent into the void while nobody listened
        _input.clear();
        _open = true;
        opened_with.push_back(std::to_string(_baudrate) + " bit/s, " + std::to_string(_stopbits) +
                              " stop bits, time-out " + std::to_string(_timeout.value_or(-1)));
    }
    void close() override { _open = false; }
    bool is_open() const override { return _open; }
    std::size_t in_waiting() override {
        _input += _device.take_output(_clock.time);
        return _input.size();
    }

    // The settings at each open, in order.
    std::vector<std::string> opened_with;
    // The write (counted from 1) that times out; 0 for none.
    int timeout_on_write = 0;

  private:
    void require_open() const {
        if (!_open) throw StreamError("Attempting to use a port that is not open");
    }

    kltrsim::BootLoaderDevice& _device;
    FakeFlashClock& _clock;
    Bytes _input;
    std::optional<double> _timeout;
    int _baudrate = 9600;
    int _stopbits = 1;
    bool _open = false;
    int _writes = 0;
};

}  // namespace orbiscope::testing
