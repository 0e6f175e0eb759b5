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
constexpr std::size_t kItemCount = 4;
constexpr const char* kChatterSentence =
    "$GNGGA,120000.00,5545.0000,N,03737.0000,E,1,12,0.8,150.0,M,14.0,M,,*7A\r\n";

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
            if (++i == body.size()) return std::nullopt;
            byte = body[i];
            if (byte != kFrameMark && byte != kFrameEnd && byte != kEscape) return std::nullopt;
        }
        plain.push_back(byte);
    }
    if (plain.empty()) return std::nullopt;
    std::uint8_t check = kCheckSeed;
    for (std::size_t i = 0; i + 1 < plain.size(); ++i) check ^= static_cast<std::uint8_t>(plain[i]);
    if (check != static_cast<std::uint8_t>(plain.back())) return std::nullopt;
    plain.pop_back();
    return plain;
}

}  // namespace

const std::vector<std::string>& boot_item_names() {
    static const std::vector<std::string> names = {"bootloader.bin", "arm.bin", "rxcore.bin",
                                                   "version.bin"};
    return names;
}

BootLoaderDevice::BootLoaderDevice(LoaderFaults faults, std::string save_dir)
    : faults_(faults), save_dir_(std::move(save_dir)) {}

void BootLoaderDevice::send(const Bytes& bytes, double delay) {
    const double due = std::max(now_ + delay, output_.empty() ? 0.0 : output_.back().first);
    output_.emplace_back(due, bytes);
}

std::optional<double> BootLoaderDevice::next_output_time() const {
    std::optional<double> next;
    if (!output_.empty()) next = output_.front().first;
    if (mode_ == Mode::announcing) next = std::min(next.value_or(next_announce_), next_announce_);
    if (next_chatter_) next = std::min(next.value_or(*next_chatter_), *next_chatter_);
    return next;
}

Bytes BootLoaderDevice::take_output(double now) {
    now_ = std::max(now_, now);
    if (mode_ == Mode::announcing && now_ >= next_announce_) {
        send(Bytes(orbiscope::FLASH_TOOL_SYNC_WORD));
        next_announce_ = now_ + kAnnouncePeriod;
    }
    while (next_chatter_ && now_ >= *next_chatter_) {
        send(kChatterSentence);
        *next_chatter_ += kChatterPeriodSeconds;
    }
    Bytes due;
    while (!output_.empty() && output_.front().first <= now_) {
        due += output_.front().second;
        output_.pop_front();
    }
    return due;
}

void BootLoaderDevice::receive(const Bytes& bytes, double now) {
    now_ = std::max(now_, now);
    for (char byte : bytes) {
        switch (mode_) {
            case Mode::loader:
                loader_byte(byte);
                if (items_.size() == kItemCount) identity_byte(byte);
                break;
            case Mode::announcing:
                input_.push_back(byte);
                if (input_.size() > 2) input_.erase(0, input_.size() - 2);
                if (input_ != orbiscope::FLASH_TOOL_SYNC_REPLY) break;
                input_.clear();
                note("flash tool: synced");
                if (faults_.silence_after_sync) {
                    mode_ = Mode::silent;
                    break;
                }
                mode_ = Mode::items;
                await_ = Await::length;
                send(Bytes(1, static_cast<char>(orbiscope::GET_SIZE_COMMAND)));
                break;
            case Mode::items:
                input_.push_back(byte);
                flash_tool_bytes();
                break;
            case Mode::silent:
            case Mode::hung_up:
                break;
        }
    }
}

void BootLoaderDevice::loader_byte(char byte) {
    if (frame_.empty()) {
        if (byte == kProbe && !faults_.no_echo) send(Bytes(1, kProbe));
        if (byte == kFrameMark) frame_.push_back(byte);
        return;
    }
    frame_.push_back(byte);
    if (frame_.size() == 2 && byte != kFrameMark) frame_.clear();
    if (frame_.size() < 4 || byte != kFrameEnd) {
        if (frame_.size() > kFrameMax) {
            note("loader: frame too long, dropped");
            upload_damaged_ = true;
            frame_.clear();
        }
        return;
    }
    // An end byte right after an escape is data.
    std::size_t escapes = 0;
    for (auto at = frame_.size() - 1; at > 3 && frame_[at - 1] == kEscape; --at) ++escapes;
    if (escapes % 2 == 1) return;

    const Bytes frame = std::exchange(frame_, Bytes());
    const char type = frame[2];
    const Bytes body = frame.substr(3, frame.size() - 4);
    if (type == kEndOfData && body == "\x87") return end_frame();
    const auto data = type == kDataPacket ? packet_data(body) : std::nullopt;
    ++packets_;
    if (!data) {
        note("loader: packet " + std::to_string(packets_) + " damaged");
        upload_damaged_ = true;
    } else {
        upload_ += *data;
    }
    send(Bytes(1, data ? kPacketGood : kPacketBad), faults_.late_answers ? kLateAnswerSeconds : 0);
}

void BootLoaderDevice::identity_byte(char byte) {
    static const Bytes poll = orbiscope::identity_poll_frame();
    poll_window_.push_back(byte);
    if (poll_window_.size() > poll.size()) poll_window_.erase(0, 1);
    if (poll_window_ != poll) return;
    poll_window_.clear();
    if (faults_.nmea_chatter) {
        if (!next_chatter_) {
            note("firmware: sending NMEA instead of its identity");
            next_chatter_ = now_;
        }
        return;
    }
    if (faults_.no_identity) {
        note("firmware: identity poll left unanswered");
        return;
    }
    orbiscope::Message_v identity = identity_record();
    const Bytes& version = items_.back();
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
    note("loader: end of data after " + std::to_string(packets_) + " packets, " +
         std::to_string(upload_.size()) + " bytes");
    check_uploaded_tool();
    upload_.clear();
    upload_damaged_ = false;
    packets_ = 0;
}

void BootLoaderDevice::check_uploaded_tool() {
    const std::size_t size = upload_.size();
    const std::size_t at = orbiscope::FLASH_TOOL_WORD_COUNT_OFFSET;
    std::string fault;
    if (upload_damaged_)
        fault = "a packet was damaged";
    else if (size % 4 != 0 || size < at + 8)
        fault = "length " + std::to_string(size) + " is not a flash tool";
    else if (le32_at(upload_, at) !=
             orbiscope::FLASH_TOOL_WORD_COUNT_TAG + static_cast<std::uint16_t>(size / 4))
        fault = "embedded word count does not match";
    else if (orbiscope::firmware_crc(std::string_view(upload_).substr(0, size - 4)) !=
             le32_at(upload_, size - 4))
        fault = "CRC does not match";
    if (!fault.empty()) {
        note("loader: flash tool refused: " + fault);
        return;
    }
    note("loader: flash tool checked, running it");
    flash_tool_ = upload_;
    save(kFlashToolFileName, flash_tool_);
    if (faults_.no_sync) {
        mode_ = Mode::silent;
        return;
    }
    mode_ = Mode::announcing;
    next_announce_ = now_;
    if (faults_.noise_before_sync) send("\x13\xA5\x00\x5A");
}

void BootLoaderDevice::flash_tool_bytes() {
    switch (await_) {
        case Await::length:
            if (input_.size() < 4) return;
            item_length_ = le32_at(input_, 0);
            input_.clear();
            item_.clear();
            if (item_length_ == 0) return finish_item();
            return request_chunk();
        case Await::chunk:
            if (input_.size() < std::min(item_length_ - item_.size(), orbiscope::CHUNK_SIZE))
                return;
            chunk_ = std::exchange(input_, Bytes());
            if (faults_.hangup_mid_transfer) {
                note("flash tool: hanging up mid-transfer");
                mode_ = Mode::hung_up;
                return;
            }
            await_ = Await::crc;
            send(Bytes(1, static_cast<char>(orbiscope::GET_CHECKSUM_COMMAND)));
            return;
        case Await::crc:
            if (input_.size() < 4) return;
            chunk_checked(std::exchange(input_, Bytes()));
            return;
    }
}

void BootLoaderDevice::request_chunk() {
    await_ = Await::chunk;
    if (faults_.wrong_request && !requested_wrongly_) {
        requested_wrongly_ = true;
        note("flash tool: sending a wrong request byte");
        send(Bytes(1, kWrongRequest));
        mode_ = Mode::silent;
        return;
    }
    send(Bytes(1, static_cast<char>(orbiscope::GET_BINARY_IMAGE_COMMAND)));
}

bool BootLoaderDevice::damage_this_transfer() {
    if (!faults_.dd_once && !faults_.dd_always) return false;
    const bool same_chunk = items_.size() == damaged_item_ && item_.size() == damaged_offset_;
    if (transfers_++ == faults_.damaged_chunk) {
        damaged_item_ = items_.size();
        damaged_offset_ = item_.size();
        return true;
    }
    return faults_.dd_always && same_chunk;
}

void BootLoaderDevice::chunk_checked(const Bytes& crc) {
    if (damage_this_transfer()) {
        chunk_[0] = static_cast<char>(chunk_[0] ^ 0xFF);  // as if a bit had flipped on the line
    }
    bool intact = false;
    try {
        intact = orbiscope::firmware_crc(chunk_) == le32_at(crc, 0);
    } catch (const orbiscope::FirmwareLengthError&) {
        note("flash tool: chunk of " + std::to_string(chunk_.size()) + " bytes cannot be checked");
    }
    if (!intact) {
        ++retries_;
        send(Bytes(1, static_cast<char>(orbiscope::REPEAT_CURRENT_CHUNK_TRANSACTION_COMMAND)));
        return request_chunk();
    }
    item_ += chunk_;
    send(Bytes(1, static_cast<char>(orbiscope::CRC_CORRECT_COMMAND)));
    if (item_.size() < item_length_) return request_chunk();
    finish_item();
}

void BootLoaderDevice::finish_item() {
    const auto index = items_.size();
    items_.push_back(item_);
    save(boot_item_names()[index], item_);
    note("flash tool: " + boot_item_names()[index] + " received, " + std::to_string(item_.size()) +
         " bytes");
    if (items_.size() == kItemCount) {
        note(faults_.no_return ? "flash tool: done, receiver silent"
                               : "flash tool: done, primary loader again");
        mode_ = faults_.no_return ? Mode::silent : Mode::loader;
        return;
    }
    if (faults_.silence_after_first_item) {
        note("flash tool: silent after the first item");
        mode_ = Mode::silent;
        return;
    }
    await_ = Await::length;
    send(Bytes(1, static_cast<char>(orbiscope::GET_SIZE_COMMAND)));
}

void BootLoaderDevice::save(const std::string& name, const Bytes& data) {
    if (save_dir_.empty()) return;
    std::ofstream file(save_dir_ + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!file) note("cannot save " + save_dir_ + "/" + name);
}

std::string BootLoaderDevice::report() const {
    return log_ + "chunks repeated: " + std::to_string(retries_) + "\n";
}

}  // namespace kltrsim
