// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/boot_loader_device.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "kltr-sim/kltr_output.h"
#include "orbiscope/firmware/firmware_crc.h"
#include "orbiscope/firmware/flash_constants.h"
#include "orbiscope/protocol/kltr_commands.h"

namespace kltrsim {
namespace {

using orbiscope::Bytes;

constexpr char kProbe = 0x0D;
// A frame is two marks, a type byte, an escaped body whose last plain byte is the check byte, and
// the end byte. For example, 0F 0F 11 41 F5 04 carries the single data byte 41, because B4 ^ 41 =
// F5.
constexpr char kFrameMark = 0x0F;
constexpr char kEscape = 0x05;
constexpr char kFrameEnd = 0x04;
constexpr char kDataPacket = 0x11;
constexpr char kEndOfData = 0x22;
constexpr std::uint8_t kCheckSeed = 0xB4;
constexpr char kPacketGood = 0x06;
constexpr char kPacketBad = 0x15;
// Longer than any packet the host may send, escapes included.
constexpr std::size_t kFrameMax = 2 * orbiscope::LOADER_PACKET_DATA_MAX + 16;
constexpr double kAnnouncePeriod = 0.1;
constexpr char kWrongRequest = 0x42;
// Has to equal the number of entries in boot_item_names(), since finish_item() indexes that list
// until this many items are in.
constexpr std::size_t kItemCount = 4;
constexpr const char* kChatterSentence =
    "$GNGGA,120000.00,5545.0000,N,03737.0000,E,1,12,0.8,150.0,M,14.0,M,,*7A\r\n";

// Little-endian, built from the highest byte down: 78 56 34 12 gives 0x12345678. The cast stops a
// negative char from spreading its sign bits over the value. The caller must make sure four bytes
// exist at `at`.
std::uint32_t le32_at(const Bytes& data, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

// The data bytes of a packet body (between the type byte and the end byte), or nothing when an
// escape is broken, a frame mark is not escaped or the check byte is wrong.
std::optional<Bytes> packet_data(const Bytes& body) {
    Bytes plain;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char byte = body[i];
        if (byte == kFrameMark) return std::nullopt;
        if (byte == kEscape) {
            // An escape as the last byte has nothing to protect, so the packet is broken.
            if (++i == body.size()) return std::nullopt;
            byte = body[i];
            if (byte != kFrameMark && byte != kFrameEnd && byte != kEscape) return std::nullopt;
        }
        plain.push_back(byte);
    }
    if (plain.empty()) return std::nullopt;
    // The seed is XORed with every plain byte but the last, which must equal the result. Escapes
    // are already gone, so they do not count towards the check. A body holding just the check byte
    // B4 passes and yields empty data, which is not the same as nothing.
    std::uint8_t check = kCheckSeed;
    for (std::size_t i = 0; i + 1 < plain.size(); ++i) check ^= static_cast<std::uint8_t>(plain[i]);
    if (check != static_cast<std::uint8_t>(plain.back())) return std::nullopt;
    plain.pop_back();
    return plain;
}

}  // namespace

// The order is part of the protocol here: finish_item() names items by arrival index, and
// identity_byte() takes the last one received as the version.
const std::vector<std::string>& boot_item_names() {
    static const std::vector<std::string> names = {"bootloader.bin", "arm.bin", "rxcore.bin",
                                                   "version.bin"};
    return names;
}

BootLoaderDevice::BootLoaderDevice(LoaderFaults faults, std::string save_dir)
    : _faults(faults), _save_dir(std::move(save_dir)) {}

void BootLoaderDevice::send(const Bytes& bytes, double delay) {
    // An entry is never due before the one queued ahead of it, so the front is always the earliest
    // and answers keep their order. With an answer queued at 2.0 and delayed to 3.5, an echo sent
    // at 2.1 also waits until 3.5.
    const double due = std::max(_now + delay, _output.empty() ? 0.0 : _output.back().first);
    _output.emplace_back(due, bytes);
}

std::optional<double> BootLoaderDevice::next_output_time() const {
    std::optional<double> next;
    if (!_output.empty()) next = _output.front().first;
    // Sync words and chatter are not queued until take_output() runs, so their due times are
    // merged in here; otherwise a caller sleeping until the next output would miss them.
    if (_mode == Mode::announcing) next = std::min(next.value_or(_next_announce), _next_announce);
    if (_next_chatter) next = std::min(next.value_or(*_next_chatter), *_next_chatter);
    return next;
}

Bytes BootLoaderDevice::take_output(double now) {
    // The clock only moves forward, even if a caller passes an earlier time.
    _now = std::max(_now, now);
    if (_mode == Mode::announcing && _now >= _next_announce) {
        send(Bytes(orbiscope::FLASH_TOOL_SYNC_WORD));
        // Counted from now rather than from the missed due time, so a late call yields one sync
        // word and not a burst. The chatter below does catch up: if due at 1.0 and called at 1.25,
        // it queues three sentences.
        _next_announce = _now + kAnnouncePeriod;
    }
    while (_next_chatter && _now >= *_next_chatter) {
        send(kChatterSentence);
        *_next_chatter += kChatterPeriodSeconds;
    }
    Bytes due;
    while (!_output.empty() && _output.front().first <= _now) {
        due += _output.front().second;
        _output.pop_front();
    }
    return due;
}

void BootLoaderDevice::receive(const Bytes& bytes, double now) {
    _now = std::max(_now, now);
    for (char byte : bytes) {
        // The mode is looked up again for each byte, so when one byte ends a stage, the rest of
        // the same buffer is already handled by the next stage.
        switch (_mode) {
            case Mode::loader:
                loader_byte(byte);
                // The loader sees these bytes too; the poll is only watched for alongside it, once
                // the items are in.
                if (_items.size() == kItemCount) identity_byte(byte);
                break;
            case Mode::announcing:
                _input.push_back(byte);
                // Keeps a sliding window of the last two bytes, so the reply is found even after
                // stray input.
                if (_input.size() > 2) _input.erase(0, _input.size() - 2);
                if (_input != orbiscope::FLASH_TOOL_SYNC_REPLY) break;
                _input.clear();
                note("flash tool: synced");
                if (_faults.silence_after_sync) {
                    _mode = Mode::silent;
                    break;
                }
                _mode = Mode::items;
                _await = Await::length;
                send(Bytes(1, static_cast<char>(orbiscope::GET_SIZE_COMMAND)));
                break;
            case Mode::items:
                _input.push_back(byte);
                flash_tool_bytes();
                break;
            case Mode::silent:
            case Mode::hung_up:
                break;
        }
    }
}

// Outside a frame only the probe and a mark matter. Inside one, bytes gather in _frame until an
// unescaped end byte, then the frame is decoded and answered.
void BootLoaderDevice::loader_byte(char byte) {
    if (_frame.empty()) {
        if (byte == kProbe && !_faults.no_echo) send(Bytes(1, kProbe));
        if (byte == kFrameMark) _frame.push_back(byte);
        return;
    }
    _frame.push_back(byte);
    // A single mark does not open a frame; the byte after it is dropped along with it, even if it
    // is the probe.
    if (_frame.size() == 2 && byte != kFrameMark) _frame.clear();
    if (_frame.size() < 4 || byte != kFrameEnd) {
        if (_frame.size() > kFrameMax) {
            note("loader: frame too long, dropped");
            _upload_damaged = true;
            _frame.clear();
        }
        return;
    }
    // An end byte right after an escape is data.
    std::size_t escapes = 0;
    // Counts the run of escapes just before the end byte, stopping short of the type byte at index
    // 2. An odd run means the end byte itself is escaped: 05 04 is data, while 05 05 04 is an
    // escaped 05 followed by the real end.
    for (auto at = _frame.size() - 1; at > 3 && _frame[at - 1] == kEscape; --at) ++escapes;
    if (escapes % 2 == 1) return;

    const Bytes frame = std::exchange(_frame, Bytes());
    const char type = frame[2];
    const Bytes body = frame.substr(3, frame.size() - 4);
    // The end-of-data frame gets no answer byte; the host learns of success from the sync word.
    // With any other body it falls through and is counted and answered as a damaged packet.
    if (type == kEndOfData && body == "\x87") return end_frame();
    const auto data = type == kDataPacket ? packet_data(body) : std::nullopt;
    ++_packets;
    if (!data) {
        note("loader: packet " + std::to_string(_packets) + " damaged");
        // Stays set until end_frame(), so one bad packet spoils the whole upload even if good ones
        // follow.
        _upload_damaged = true;
    } else {
        _upload += *data;
    }
    send(Bytes(1, data ? kPacketGood : kPacketBad), _faults.late_answers ? kLateAnswerSeconds : 0);
}

void BootLoaderDevice::identity_byte(char byte) {
    static const Bytes poll = orbiscope::identity_poll_frame();
    _poll_window.push_back(byte);
    if (_poll_window.size() > poll.size()) _poll_window.erase(0, 1);
    if (_poll_window != poll) return;
    _poll_window.clear();
    if (_faults.nmea_chatter) {
        if (!_next_chatter) {
            note("firmware: sending NMEA instead of its identity");
            // Due at once, so the next take_output() sends the first sentence. Later polls leave
            // the schedule alone.
            _next_chatter = _now;
        }
        return;
    }
    if (_faults.no_identity) {
        note("firmware: identity poll left unanswered");
        return;
    }
    orbiscope::Message_v identity = identity_record();
    const Bytes& version = _items.back();
    // A version item of any other length leaves the version fields as identity_record() set them.
    if (version.size() == 4) {
        identity.version_major = static_cast<std::uint8_t>(version[0]);
        identity.version_minor = static_cast<std::uint8_t>(version[1]);
        identity.version_patch = static_cast<std::uint8_t>(version[2]);
        identity.version_build = static_cast<std::uint8_t>(version[3]);
    }
    note("firmware: identity poll answered");
    send(identity.frame());
}

void BootLoaderDevice::end_frame() {
    note("loader: end of data after " + std::to_string(_packets) + " packets, " +
         std::to_string(_upload.size()) + " bytes");
    // Must run before the upload state is cleared, as it reads both the bytes and the damage flag.
    // The clearing then happens whether the tool was accepted or refused, so a new upload starts
    // fresh.
    check_uploaded_tool();
    _upload.clear();
    _upload_damaged = false;
    _packets = 0;
}

// The tests go from cheap to costly, and the length test guards the reads after it: at + 8 leaves
// room for the word count and a separate CRC word at the end. An image of 4096 bytes must hold the
// tag plus 1024; the count is cut to 16 bits. The CRC covers all but the last four bytes.
void BootLoaderDevice::check_uploaded_tool() {
    const std::size_t size = _upload.size();
    const std::size_t at = orbiscope::FLASH_TOOL_WORD_COUNT_OFFSET;
    std::string fault;
    if (_upload_damaged)
        fault = "a packet was damaged";
    else if (size % 4 != 0 || size < at + 8)
        fault = "length " + std::to_string(size) + " is not a flash tool";
    else if (le32_at(_upload, at) !=
             orbiscope::FLASH_TOOL_WORD_COUNT_TAG + static_cast<std::uint16_t>(size / 4))
        fault = "embedded word count does not match";
    else if (orbiscope::firmware_crc(std::string_view(_upload).substr(0, size - 4)) !=
             le32_at(_upload, size - 4))
        fault = "CRC does not match";
    if (!fault.empty()) {
        note("loader: flash tool refused: " + fault);
        return;
    }
    note("loader: flash tool checked, running it");
    _flash_tool = _upload;
    save(kFlashToolFileName, _flash_tool);
    if (_faults.no_sync) {
        _mode = Mode::silent;
        return;
    }
    _mode = Mode::announcing;
    // Makes the first sync word due immediately instead of one period later.
    _next_announce = _now;
    if (_faults.noise_before_sync) send("\x13\xA5\x00\x5A");
}

// Called after every byte, so each stage fires exactly when its last byte arrives and _input never
// holds bytes of the next stage.
void BootLoaderDevice::flash_tool_bytes() {
    switch (_await) {
        case Await::length:
            if (_input.size() < 4) return;
            _item_length = le32_at(_input, 0);
            _input.clear();
            _item.clear();
            // An empty item has no chunk to ask for, and chunk_checked() relies on a chunk having
            // at least one byte.
            if (_item_length == 0) return finish_item();
            return request_chunk();
        case Await::chunk:
            // The last chunk is only what remains of the item. _item grows by intact chunks alone,
            // so a repeated chunk is expected at the same length.
            if (_input.size() < std::min(_item_length - _item.size(), orbiscope::CHUNK_SIZE))
                return;
            _chunk = std::exchange(_input, Bytes());
            if (_faults.hangup_mid_transfer) {
                note("flash tool: hanging up mid-transfer");
                _mode = Mode::hung_up;
                return;
            }
            _await = Await::crc;
            send(Bytes(1, static_cast<char>(orbiscope::GET_CHECKSUM_COMMAND)));
            return;
        case Await::crc:
            if (_input.size() < 4) return;
            chunk_checked(std::exchange(_input, Bytes()));
            return;
    }
}

// Serves both new and repeated chunks; which one the host should send is told by the command byte
// sent just before.
void BootLoaderDevice::request_chunk() {
    _await = Await::chunk;
    if (_faults.wrong_request && !_requested_wrongly) {
        _requested_wrongly = true;
        note("flash tool: sending a wrong request byte");
        send(Bytes(1, kWrongRequest));
        _mode = Mode::silent;
        return;
    }
    send(Bytes(1, static_cast<char>(orbiscope::GET_BINARY_IMAGE_COMMAND)));
}

bool BootLoaderDevice::damage_this_transfer() {
    if (!_faults.dd_once && !_faults.dd_always) return false;
    // Compared before the position is updated below. With damaged_chunk 0, transfer 0 is damaged
    // and its item and offset are remembered; transfer 1 is the repeat at the same place, damaged
    // again under dd_always but not under dd_once.
    const bool same_chunk = _items.size() == _damaged_item && _item.size() == _damaged_offset;
    if (_transfers++ == _faults.damaged_chunk) {
        _damaged_item = _items.size();
        _damaged_offset = _item.size();
        return true;
    }
    return _faults.dd_always && same_chunk;
}

void BootLoaderDevice::chunk_checked(const Bytes& crc) {
    if (damage_this_transfer()) {
        _chunk[0] = static_cast<char>(_chunk[0] ^ 0xFF);  // as if a bit had flipped on the line
    }
    bool intact = false;
    try {
        // A length the CRC routine rejects counts as a failed check, so the chunk is asked for
        // again. There is no retry limit here; under dd_always the repeats go on for as long as
        // the host keeps sending.
        intact = orbiscope::firmware_crc(_chunk) == le32_at(crc, 0);
    } catch (const orbiscope::FirmwareLengthError&) {
        note("flash tool: chunk of " + std::to_string(_chunk.size()) + " bytes cannot be checked");
    }
    if (!intact) {
        ++_retries;
        send(Bytes(1, static_cast<char>(orbiscope::REPEAT_CURRENT_CHUNK_TRANSACTION_COMMAND)));
        return request_chunk();
    }
    _item += _chunk;
    send(Bytes(1, static_cast<char>(orbiscope::CRC_CORRECT_COMMAND)));
    if (_item.size() < _item_length) return request_chunk();
    finish_item();
}

void BootLoaderDevice::finish_item() {
    // Taken before the push, so it is the index of the item being stored.
    const auto index = _items.size();
    _items.push_back(_item);
    save(boot_item_names()[index], _item);
    note("flash tool: " + boot_item_names()[index] + " received, " + std::to_string(_item.size()) +
         " bytes");
    if (_items.size() == kItemCount) {
        note(_faults.no_return ? "flash tool: done, receiver silent"
                               : "flash tool: done, primary loader again");
        _mode = _faults.no_return ? Mode::silent : Mode::loader;
        return;
    }
    if (_faults.silence_after_first_item) {
        note("flash tool: silent after the first item");
        _mode = Mode::silent;
        return;
    }
    _await = Await::length;
    send(Bytes(1, static_cast<char>(orbiscope::GET_SIZE_COMMAND)));
}

void BootLoaderDevice::save(const std::string& name, const Bytes& data) {
    if (_save_dir.empty()) return;
    std::ofstream file(_save_dir + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    // A failed open also leaves the stream in a failed state, so this catches it. The failure is
    // only noted and the simulated transfer goes on.
    if (!file) note("cannot save " + _save_dir + "/" + name);
}

std::string BootLoaderDevice::report() const {
    return _log + "chunks repeated: " + std::to_string(_retries) + "\n";
}

}  // namespace kltrsim
