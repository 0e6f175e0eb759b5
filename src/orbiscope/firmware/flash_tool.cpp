// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/flash_tool.h"

#include <algorithm>
#include <string_view>

#include "orbiscope/firmware/firmware_crc.h"
#include "orbiscope/firmware/firmware_version.h"
#include "orbiscope/firmware/flash_constants.h"
#include "orbiscope/firmware/loader_packet.h"
#include "orbiscope/firmware/progress_line.h"
#include "orbiscope/firmware/system_serial_line.h"

namespace orbiscope {
namespace {

using namespace flash_text;

// A failure whose log text is fixed, line break included.
class FlashFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace

// Carries out an update in one blocking call: run() loads the package, finds the bridge's ports
// and hands over to flash(), which enters boot mode, uploads the flash tool and then answers its
// one-byte requests item by item. The helpers report failures and stop requests mostly as
// exceptions, which run() turns into log text before it restores normal boot. Each change of rate
// goes through reopen(), which has to come before the stage's first read or write. The flag
// _partly_written links write_program() to run(), which warns when the images did not all get
// through.
FlashTool::FlashTool(std::optional<std::uint32_t> firmware_version, std::string firmware_path,
                     LogMethod logging_method, Cp210xRuntime& runtime, FlashClock& clock,
                     LineFactory line_factory)
    : _firmware_version(firmware_version),
      _firmware_path(std::move(firmware_path)),
      _log(std::move(logging_method)),
      _runtime(runtime),
      _clock(clock),
      _line_factory(std::move(line_factory)) {
    if (!_line_factory)
        _line_factory = [](const std::string& name) {
            return std::make_unique<SystemSerialLine>(name);
        };
}

FlashTool::FlashTool(std::optional<std::uint32_t> firmware_version,
                     std::shared_ptr<const Resources> package, LogMethod logging_method,
                     Cp210xRuntime& runtime, FlashClock& clock, LineFactory line_factory)
    : FlashTool(firmware_version, std::string(), std::move(logging_method), runtime, clock,
                std::move(line_factory)) {
    // Set in the body because a delegating constructor takes no other initializers. The empty path
    // handed on is not opened, as run() loads a package only when this pointer is null.
    _resources = std::move(package);
}

void FlashTool::log(const std::string& text, bool rewrite, bool strip) {
    if (_log) _log(text, rewrite, strip);
}

bool FlashTool::run() {
    // A package the run opens itself stays open for the run only, so the user may replace or
    // delete it between runs (Windows refuses both while the file is open).
    struct ReleasePackage {
        std::shared_ptr<const Resources>& resources;
        // Worked out before the load below, so a package given to the constructor survives the run
        // while one loaded from the path is dropped on every way out, exceptions included.
        const bool opened_here;
        ~ReleasePackage() {
            if (opened_here) resources.reset();
        }
    } release{_resources, !_resources};
    try {
        if (!_resources) _resources = std::make_shared<const Resources>(_firmware_path);
        chunks = _resources->get_firmware_chunks_num() + 1;  // the version record is one more
    } catch (const std::exception& error) {
        log(std::string(PROGRAM_ERROR) + error.what() + "\n", false, false);
        return false;
    }
    BridgePorts ports;
    try {
        ports = _runtime.find_cp2105s_ports();
    } catch (const std::exception& error) {
        log(std::string(error.what()) + "\n", false, false);
        return false;
    }
    tech_port = _line_factory(ports.enhanced);
    // BOOTM2 has not been touched yet, so this exit needs no restore.
    if (stop_requested(_stop)) {
        log(STOPPED, false, false);
        return false;
    }

    // From here on the receiver may be in boot mode: whatever happens, it goes back to normal boot.
    bool flashed = false;
    bool stopped = false;
    try {
        flash(ports);
        flashed = true;
    } catch (const UpdateStopped&) {
        stopped = true;
        log(STOPPED, false, false);
    } catch (const FlashFailure& failure) {
        // Caught ahead of std::exception, its base, whose handler would add the program error
        // prefix and a second line break.
        log(failure.what(), false, false);
    } catch (const SerialTimeoutError&) {
        log(SERIAL_TIMEOUT, false, false);
    } catch (const std::exception& error) {
        log(std::string(PROGRAM_ERROR) + error.what() + "\n", false, false);
    }
    // Follows the failure's own message. A run that fails later, while waiting for the loader to
    // return, does not get this warning, because flash() has cleared the flag by then.
    if (!flashed && _partly_written) log(PARTLY_WRITTEN, false, false);
    restore_normal_boot(ports);
    // Reached only when both restore steps went through, since a step that runs out of attempts
    // throws past this line.
    if (stopped) log(NORMAL_BOOT_RESTORED);
    return flashed;
}

void FlashTool::flash(const BridgePorts& ports) {
    _runtime.set_bootm2_value(ports.enhanced, 1);
    _runtime.cp2105_reset(ports.standard);
    // A zero pause does not sleep; it only looks at the stop request, which the two bridge calls
    // above do not.
    pause(0);

    // reopen() sets only the rate and the timeout, so the stop bits are given here, before its
    // first call.
    tech_port->set_stopbits(FLASH_STOPBITS);
    reopen(PRIMARY_BOOTLOADER_BAUDRATE, LOADER_PROBE_TIMEOUT_S);
    if (!probe_loader()) throw FlashFailure(NO_LOADER);
    log(LOADING_STARTED);
    if (!load_via_uart(prepare_flash_tool(_resources->flash_tool())))
        throw FlashFailure(FLASH_TOOL_FAILED);

    reopen(RECEIVER_BAUDRATE, FLASH_TOOL_READ_TIMEOUT_S);
    if (!sync_with_flash_tool()) throw FlashFailure(NO_ANSWER);
    // The package holds whole words only (it was checked as it was read), so no item can stop
    // the transfer half-way on its length.
    write_program(_resources->bootloader());
    write_program(_resources->arm());
    write_program(_resources->rxcore());
    write_program(version_record(_firmware_version));
    // Cleared only after the version record too; an exception from any item before this leaves the
    // warning due.
    _partly_written = false;

    pause(AFTER_TRANSFER_PAUSE_S);
    log(SUCCESS, false, false);
    reopen(PRIMARY_BOOTLOADER_BAUDRATE, LOADER_RETURN_TIMEOUT_S);
    wait_for_loader();
}

Bytes FlashTool::read(std::size_t n) {
    Bytes got = tech_port->read(n);
    // Looked at after the read, so a stop may wait for one read timeout, up to 5 s at the flash
    // tool's rate.
    if (stop_requested(_stop)) throw UpdateStopped(STOPPED);
    return got;
}

void FlashTool::pause(double seconds) {
    if (seconds > 0) _clock.sleep(seconds);
    if (stop_requested(_stop)) throw UpdateStopped(STOPPED);
}

void FlashTool::reopen(int baudrate, double read_timeout) {
    if (tech_port->is_open()) tech_port->close();
    tech_port->set_baudrate(baudrate);
    tech_port->set_timeout(read_timeout);
    tech_port->open();
}

bool FlashTool::probe_loader() {
    // With the 1 ms read timeout, ten rounds of a 0.1 s pause take about one second before the
    // probe gives up.
    for (int round = 0; round < LOADER_PROBE_ROUNDS; ++round) {
        tech_port->write(Bytes(1, LOADER_PROBE_BYTE));
        pause(LOADER_PROBE_PAUSE_S);
        // Only the same byte sent back counts; an empty read or another byte uses up the round.
        if (read(1) == Bytes(1, LOADER_PROBE_BYTE)) return true;
    }
    return false;
}

void FlashTool::wait_for_loader() {
    const double start = _clock.now();
    // The limit is looked at between whole probes. With the 0.1 s read timeout a silent probe
    // lasts about 2 s, so a 30 s limit can end near 32 s.
    while (!probe_loader())
        if (_clock.now() - start >= _limits.loader_return_s) throw FlashFailure(NO_LOADER);
}

bool FlashTool::load_via_uart(const Bytes& image) {
    const double start = _clock.now();
    const auto overdue = [&] { return _clock.now() - start > _limits.upload_s; };
    // A member outlives the call, so a second run on the same object has to start from zero again.
    _upload_position = 0;
    while (_upload_position < image.size()) {
        if (overdue()) return false;
        // substr() shortens the last piece: 1200 bytes go out as 500, 500 and 200.
        const auto data = std::string_view(image).substr(_upload_position, LOADER_PACKET_DATA_MAX);
        _upload_position += data.size();
        tech_port->write(loader_packet(data));
        // These pauses count towards the upload limit: at 0.1 s each, 5 s leaves room for about 50
        // packets, or 25,000 bytes of image.
        pause(UPLOAD_PACKET_PAUSE_S);
        // The loader answers every packet; what it answers tells nothing more.
        while (read(1).empty())
            if (overdue()) return false;
    }
    tech_port->write(Bytes(LOADER_END_OF_DATA_FRAME));
    // Discards what has already arrived without waiting for more. It calls the port directly, so a
    // stop is next noticed during the sync.
    tech_port->read(tech_port->in_waiting());
    return true;
}

bool FlashTool::sync_with_flash_tool() {
    const double start = _clock.now();
    Bytes window;
    bool synced = false;
    // No single read waits past the bound.
    for (double left; !synced && (left = _limits.sync_s - (_clock.now() - start)) > 0;) {
        tech_port->set_timeout(std::min(FLASH_TOOL_READ_TIMEOUT_S, left));
        window += read(1);
        // Keeps the last two bytes, so the word is found at any offset: after A5 A5 5A the window
        // holds A5 5A, where reading in pairs would miss it.
        if (window.size() > 2) window.erase(0, window.size() - 2);
        synced = window == FLASH_TOOL_SYNC_WORD;
    }
    // The loop may have cut the timeout to a fraction of a second; later requests need the full
    // one.
    tech_port->set_timeout(FLASH_TOOL_READ_TIMEOUT_S);
    if (synced) tech_port->write(Bytes(FLASH_TOOL_SYNC_REPLY));
    return synced;
}

void FlashTool::wait_for_size_request() {
    const double start = _clock.now();
    // Skips anything else, empty reads included. The limit is checked after each read, so a silent
    // line can overrun it by one read timeout.
    while (read(1) != Bytes(1, static_cast<char>(GET_SIZE_COMMAND)))
        if (_clock.now() - start >= _limits.size_request_s) throw FlashFailure(NO_ANSWER);
}

std::uint8_t FlashTool::read_request() {
    const Bytes request = read(1);
    if (request.empty()) throw std::runtime_error(WRONG_ANSWER);
    return static_cast<std::uint8_t>(request[0]);
}

// The flash tool sets the pace: it asks for the chunk, then for its checksum, then accepts or
// rejects it. A 70,000-byte item goes as 32768, 32768 and 4464 bytes. An empty item ends after its
// size of zero is sent.
void FlashTool::write_program(std::string_view item) {
    wait_for_size_request();
    tech_port->write(le32(static_cast<std::uint32_t>(item.size())));
    std::size_t position = 0;
    int retries = 0;
    while (position < item.size()) {
        const auto chunk = item.substr(position, CHUNK_SIZE);
        switch (read_request()) {
            case GET_BINARY_IMAGE_COMMAND:
                advance_progress();
                // Set before the write, so a write that breaks off midway still counts as begun.
                _partly_written = true;
                tech_port->write(Bytes(chunk));
                break;
            case GET_CHECKSUM_COMMAND:
                tech_port->write(le32(firmware_crc(chunk)));
                break;
            case CRC_CORRECT_COMMAND:
                // The position moves only on this request, so data, checksum and repeats before it
                // all refer to the same chunk.
                position += chunk.size();
                retries = 0;
                break;
            case REPEAT_CURRENT_CHUNK_TRANSACTION_COMMAND:
                // The chunk will be asked for again and counted again.
                chunk_num = std::max(chunk_num - 1, 0);
                // With the limit at 16, the seventeenth rejection in a row ends the run. The text
                // has no line break of its own, so it is thrown as a plain runtime_error, for
                // which run() adds one.
                if (++retries > _limits.chunk_retries) throw std::runtime_error(TOO_MANY_RETRIES);
                log(CHUNK_RETRY, false, false);
                break;
            default:
                throw std::runtime_error(WRONG_ANSWER);
        }
    }
}

void FlashTool::advance_progress() {
    // Held at the total, so chunks asked for again without a repeat request cannot push the
    // progress past its end.
    chunk_num = std::min(chunk_num + 1, chunks);
    // The first chunk starts a new progress line; later ones rewrite it.
    log(progress_line(chunk_num, chunks), chunk_num != 1);
}

void FlashTool::restore_normal_boot(const BridgePorts& ports) {
    if (tech_port->is_open()) tech_port->close();
    // A stop asked for now does not cut this short: it is what leaves the board usable.
    restore_step([&] { _runtime.set_bootm2_value(ports.enhanced, 0); });
    restore_step([&] { _runtime.cp2105_reset(ports.standard); });
}

void FlashTool::restore_step(const std::function<void()>& write) {
    for (int attempt = 1;; ++attempt) {
        try {
            write();
            return;
        } catch (const std::exception&) {
            // With three attempts, the first two failures are each followed by a 0.5 s pause and
            // the third is logged and rethrown.
            if (attempt >= _limits.restore_attempts) {
                log(POWER_CYCLE);
                throw;
            }
        }
        // Sleeps on the clock itself, because pause() would throw on a pending stop and abandon
        // the restore.
        _clock.sleep(_limits.restore_retry_pause_s);
    }
}

}  // namespace orbiscope
