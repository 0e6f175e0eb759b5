// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/win32_serial_port.h"

#include <cctype>
#include <cmath>
#include <mutex>
#include <set>

#include "orbiscope/acquisition/win32_comm.h"
#include "orbiscope/protocol/byte_stream.h"
#include "orbiscope/protocol/windows_text.h"

namespace orbiscope {

namespace {

// The system's device namespace, through which every COM port opens.
const std::string DEVICE_PREFIX = "\\\\.\\";

// The ports this program's Win32SerialPorts hold open, by port_key().
std::mutex held_mutex;
std::multiset<std::string> held_ports;

// "\\.\com5" and "COM5" name one port.
std::string port_key(const std::string& name) {
    std::string key = name.rfind(DEVICE_PREFIX, 0) == 0 ? name.substr(DEVICE_PREFIX.size()) : name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

std::wstring device_path(const std::string& name) {
    // COM10 and above open only through the device namespace; COM1-9 open either way.
    const std::string path = name.rfind(DEVICE_PREFIX, 0) == 0 ? name : DEVICE_PREFIX + name;
    return std::wstring(path.begin(), path.end());
}

BYTE parity_of(char code) {
    switch (code) {
        case 'E':
            return EVENPARITY;
        case 'O':
            return ODDPARITY;
        case 'M':
            return MARKPARITY;
        case 'S':
            return SPACEPARITY;
        default:
            return NOPARITY;
    }
}

// A line whose two ends differ by up to about 2 % still carries its bytes; a driver that rounds
// the rate asked for to what its clock divides into stays well inside that.
constexpr double RATE_TOLERANCE = 0.01;

bool near_rate(DWORD reported, int asked) {
    return std::abs(static_cast<double>(reported) - asked) <= asked * RATE_TOLERANCE;
}

BYTE stop_bits_of(double stopbits) {
    if (stopbits == 1.5) return ONE5STOPBITS;
    if (stopbits == 2.0) return TWOSTOPBITS;
    return ONESTOPBIT;
}

}  // namespace

Win32SerialPort::Win32SerialPort(const std::string& name, const Win32LineSettings& settings,
                                 Win32Comm& comm)
    : _name(name), _comm(comm), _handle(_comm.open(device_path(name))) {
    if (_handle == INVALID_HANDLE_VALUE) fail();
    try {
        configure(settings);
        discard_input();
    } catch (...) {
        _comm.close(_handle);
        throw;
    }
    const std::lock_guard lock(held_mutex);
    held_ports.insert(port_key(_name));
}

Win32SerialPort::~Win32SerialPort() {
    _comm.flush(_handle);
    _comm.close(_handle);
    const std::lock_guard lock(held_mutex);
    held_ports.erase(held_ports.find(port_key(_name)));
}

bool Win32SerialPort::held_by_this_program(const std::string& name) {
    const std::lock_guard lock(held_mutex);
    return held_ports.count(port_key(name)) > 0;
}

void Win32SerialPort::fail() {
    throw StreamError(_name + ": " + windows_text::error_text(_comm.last_error()));
}

void Win32SerialPort::configure(const Win32LineSettings& settings) {
    _comm.flush(_handle);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!_comm.get_state(_handle, dcb)) fail();
    dcb.BaudRate = static_cast<DWORD>(settings.baudrate);
    dcb.ByteSize = static_cast<BYTE>(settings.databits);
    dcb.Parity = parity_of(settings.parity);
    dcb.fParity = settings.parity != 'N';
    dcb.StopBits = stop_bits_of(settings.stopbits);
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = settings.rtscts;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fRtsControl = settings.rtscts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fOutX = dcb.fInX = settings.xonxoff;
    dcb.fAbortOnError = FALSE;
    if (!_comm.set_state(_handle, dcb)) fail();
    // A port may answer success and stay at another rate (Wine does for a rate its terminal
    // lacks): at the wrong rate every byte would come out garbled, so the port is asked again.
    DCB taken{};
    taken.DCBlength = sizeof taken;
    if (!_comm.get_state(_handle, taken)) fail();
    if (!near_rate(taken.BaudRate, settings.baudrate))
        throw StreamError("could not set " + std::to_string(settings.baudrate) + " bit/s on " +
                          _name + ": the port reports " + std::to_string(taken.BaudRate) +
                          " bit/s");
}

void Win32SerialPort::set_timeouts(unsigned read_ms, unsigned write_ms) {
    if (_timeouts_set && read_ms == _read_ms && write_ms == _write_ms) return;
    COMMTIMEOUTS timeouts{};
    if (read_ms == 0) {
        // Only what has arrived, at once.
        timeouts.ReadIntervalTimeout = MAXDWORD;
    } else {
        // What has arrived at once; otherwise the first bytes to come within read_ms.
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        timeouts.ReadTotalTimeoutConstant = read_ms;
    }
    timeouts.WriteTotalTimeoutConstant = write_ms;
    if (!_comm.set_timeouts(_handle, timeouts)) fail();
    _read_ms = read_ms;
    _write_ms = write_ms;
    _timeouts_set = true;
}

std::size_t Win32SerialPort::read_some(char* into, std::size_t max, unsigned wait_ms) {
    set_timeouts(wait_ms, _write_ms);
    DWORD got = 0;
    if (!_comm.read(_handle, into, static_cast<DWORD>(max), got)) fail();
    return got;
}

bool Win32SerialPort::write_all(const char* data, std::size_t size, unsigned timeout_ms) {
    set_timeouts(_read_ms, timeout_ms);
    while (size > 0) {
        DWORD written = 0;
        if (!_comm.write(_handle, data, static_cast<DWORD>(size), written)) fail();
        if (written == 0) return false;  // the write time-out ran out
        data += written;
        size -= written;
    }
    return true;
}

std::size_t Win32SerialPort::in_waiting() {
    COMSTAT status{};
    if (!_comm.clear_error(_handle, status)) fail();
    return status.cbInQue;
}

void Win32SerialPort::discard_input() {
    if (!_comm.purge(_handle, PURGE_RXCLEAR | PURGE_RXABORT)) fail();
}

}  // namespace orbiscope
