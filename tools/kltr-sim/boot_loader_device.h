// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's serial boot path as the flashing program meets it on the technical port: the
// primary boot loader (echoes a carriage return, takes escaped packets, answers each one), the
// flash tool it runs once the uploaded image checks out (sync word, then asks for four items chunk
// by chunk with their CRC), and the primary loader again after the last item. The host then
// restarts the receiver through the bridge, which this device cannot see, so once the firmware is
// in it also answers the identity poll as the new firmware would, with the version it received.
//
// Time is given by the caller, in seconds, so tests can run it on a fake clock and the CLI on the
// steady clock. Output is queued with the time it is due.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "kltr-sim/boot_loader_faults.h"
#include "orbiscope/protocol/message.h"

namespace kltrsim {

// The file names the received items are saved under, in the order they arrive.
const std::vector<std::string>& boot_item_names();
inline constexpr const char* kFlashToolFileName = "flash_tool.bin";

class BootLoaderDevice {
  public:
    // With a save directory every received item, and the uploaded flash tool, is written there.
    explicit BootLoaderDevice(LoaderFaults faults, std::string save_dir = {});

    // Bytes from the host at time `now`.
    void receive(const orbiscope::Bytes& bytes, double now);
    // The output due by `now`, in order.
    orbiscope::Bytes take_output(double now);
    // When the next output falls due, if any is pending.
    std::optional<double> next_output_time() const;

    // The line is to be closed (the hang-up fault).
    bool hung_up() const { return mode_ == Mode::hung_up; }
    // The flash tool as uploaded (with its CRC word), once it checked out.
    const orbiscope::Bytes& flash_tool() const { return flash_tool_; }
    // The items received whole, in order.
    const std::vector<orbiscope::Bytes>& items() const { return items_; }
    // What happened, for standard error at exit.
    std::string report() const;

  private:
    enum class Mode { loader, announcing, items, silent, hung_up };
    enum class Await { length, chunk, crc };

    void loader_byte(char byte);
    void end_frame();
    void check_uploaded_tool();
    void flash_tool_bytes();
    void request_chunk();
    // Whether the fault damages the chunk that has just arrived.
    bool damage_this_transfer();
    void chunk_checked(const orbiscope::Bytes& crc);
    void finish_item();
    void send(const orbiscope::Bytes& bytes, double delay = 0.0);
    void save(const std::string& name, const orbiscope::Bytes& data);
    void note(const std::string& line) { log_ += line + "\n"; }
    // Watches the loader's input for the identity poll once the firmware is in.
    void identity_byte(char byte);

    LoaderFaults faults_;
    std::string save_dir_;
    Mode mode_ = Mode::loader;
    double now_ = 0.0;
    std::deque<std::pair<double, orbiscope::Bytes>> output_;
    double next_announce_ = 0.0;

    // Primary loader: the raw frame being received and the flash tool gathered so far.
    orbiscope::Bytes frame_;
    orbiscope::Bytes upload_;
    bool upload_damaged_ = false;
    int packets_ = 0;
    orbiscope::Bytes flash_tool_;

    // Flash tool.
    orbiscope::Bytes input_;
    Await await_ = Await::length;
    orbiscope::Bytes item_;
    std::size_t item_length_ = 0;
    orbiscope::Bytes chunk_;
    // Chunk transfers so far, and where the damaged chunk lies once one was damaged.
    int transfers_ = 0;
    std::size_t damaged_item_ = SIZE_MAX;
    std::size_t damaged_offset_ = SIZE_MAX;
    bool requested_wrongly_ = false;
    int retries_ = 0;
    std::vector<orbiscope::Bytes> items_;
    orbiscope::Bytes poll_window_;
    // The chatter fault: when the next sentence is due, once the first poll came.
    std::optional<double> next_chatter_;

    std::string log_;
};

}  // namespace kltrsim
