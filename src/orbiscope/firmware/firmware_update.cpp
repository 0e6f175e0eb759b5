// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/firmware_update.h"

#include <exception>

#include "orbiscope/firmware/firmware_version.h"
#include "orbiscope/firmware/receiver_info_client.h"

namespace orbiscope {
namespace {

using namespace update_text;

// Reopens the closed port at the receiver's normal settings and asks it who it is: two requests
// that nobody waits for (the receiver may still be starting), then a third that is awaited.
void read_identity(SerialLine& port, const LogMethod& log, const UpdateOptions& options) {
    FlashClock& clock = *options.clock;
    // Closed before the wait, so that the port takes its new settings while shut and opens with
    // them already in place.
    if (port.is_open()) port.close();
    clock.sleep(BOOT_WAIT_S);
    port.set_baudrate(DEFAULT_BAUDRATE);
    port.set_stopbits(DEFAULT_STOPBITS);
    port.set_timeout(IDENTITY_READ_TIMEOUT_S);
    port.open();
    log(READING_INFO, false, true);
    ReceiverInfoClient client(port, clock, options.identity_limit_s, options.stop);
    client.get_receiver_info(false);
    client.get_receiver_info(false);
    if (const auto info = client.get_receiver_info(true)) {
        log(std::string(FACTORY_NUMBER) + std::to_string(info->factory_number) + "\n" +
                RECEIVER_MODEL + info->receiver_model() + "\n" + PHYSICAL_NUMBER +
                std::to_string(info->physical_number) + "\n" + FIRMWARE_VERSION +
                info->firmware_version() + "\n",
            false, false);
    } else {
        // A missing answer is only logged: update_firmware has its result by then and still
        // returns true.
        log(NO_DATA, false, true);
    }
    port.close();
}

}  // namespace

// `flashed` lives outside the try, so an exception from the identity read, after run() has
// returned true, is logged but does not turn a written firmware into a failure.
bool update_firmware(std::shared_ptr<const Resources> package, const LogMethod& log,
                     Cp210xRuntime& runtime, const UpdateOptions& options) {
    bool flashed = false;
    try {
        // Taken before the next statement moves `package` into the tool; after that move the
        // pointer is empty and could not be asked for its version.
        const std::uint32_t version = firmware_version_number(package->version());
        FlashTool tool(version, std::move(package), log, runtime, *options.clock,
                       options.line_factory);
        tool.set_limits(options.limits);
        tool.set_stop_request(options.stop);
        flashed = tool.run();
        // Stays within the tool's scope because the port belongs to it. After a stop request the
        // identity read is skipped, though the result is still true.
        if (flashed && tool.tech_port && !stop_requested(options.stop))
            read_identity(*tool.tech_port, log, options);
    } catch (const std::exception& error) {
        log(std::string(ERROR_PREFIX) + error.what(), false, false);
    }
    return flashed;
}

}  // namespace orbiscope
