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
    bool hung_up() const { return _mode == Mode::hung_up; }
    // The flash tool as uploaded (with its CRC word), once it checked out.
    const orbiscope::Bytes& flash_tool() const { return _flash_tool; }
    // The items received whole, in order.
    const std::vector<orbiscope::Bytes>& items() const { return _items; }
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
    void note(const std::string& line) { _log += line + "\n"; }
    // Watches the loader's input for the identity poll once the firmware is in.
    void identity_byte(char byte);

    LoaderFaults _faults;
    std::string _save_dir;
    Mode _mode = Mode::loader;
    double _now = 0.0;
    std::deque<std::pair<double, orbiscope::Bytes>> _output;
    double _next_announce = 0.0;

    // Primary loader: the raw frame being received and the flash tool gathered so far.
    orbiscope::Bytes _frame;
    orbiscope::Bytes _upload;
    bool _upload_damaged = false;
    int _packets = 0;
    orbiscope::Bytes _flash_tool;

    // Flash tool.
    orbiscope::Bytes _input;
    Await _await = Await::length;
    orbiscope::Bytes _item;
    std::size_t _item_length = 0;
    orbiscope::Bytes _chunk;
    // Chunk transfers so far, and where the damaged chunk lies once one was damaged.
    int _transfers = 0;
    std::size_t _damaged_item = SIZE_MAX;
    std::size_t _damaged_offset = SIZE_MAX;
    bool _requested_wrongly = false;
    int _retries = 0;
    std::vector<orbiscope::Bytes> _items;
    orbiscope::Bytes _poll_window;
    // The chatter fault: when the next sentence is due, once the first poll came.
    std::optional<double> _next_chatter;

    std::string _log;
};

}  // namespace kltrsim
