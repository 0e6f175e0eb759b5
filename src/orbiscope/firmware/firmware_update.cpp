// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/firmware_update.h"

#include <exception>

#include "orbiscope/firmware/firmware_version.h"
#include "orbiscope/protocol/kltr_reader.h"

namespace orbiscope {
namespace {

using namespace update_text;

// Reopens the closed port at the receiver's normal settings and asks it who it is: two requests
// that nobody waits for (the receiver may still be starting), then a third that is awaited.
void read_identity(SerialLine& port, const LogMethod& log, FlashClock& clock) {
    if (port.is_open()) port.close();
    clock.sleep(BOOT_WAIT_S);
    port.set_baudrate(DEFAULT_BAUDRATE);
    port.set_stopbits(DEFAULT_STOPBITS);
    port.set_timeout(IDENTITY_READ_TIMEOUT_S);
    port.open();
    log(READING_INFO, false, true);
    KLTRReader reader(port);
    reader.get_receiver_info(false);
    reader.get_receiver_info(false);
    if (const auto info = reader.get_receiver_info(true)) {
        log(std::string(FACTORY_NUMBER) + std::to_string(info->factory_number) + "\n" +
                RECEIVER_MODEL + info->receiver_model() + "\n" + PHYSICAL_NUMBER +
                std::to_string(info->physical_number) + "\n" + FIRMWARE_VERSION +
                info->firmware_version() + "\n",
            false, false);
    } else {
        log(NO_DATA, false, true);
    }
    port.close();
}

}  // namespace

bool update_firmware(const std::string& version_text, const std::string& path, const LogMethod& log,
                     Cp210xRuntime& runtime, FlashClock& clock,
                     FlashTool::LineFactory line_factory) {
    bool flashed = false;
    try {
        FlashTool tool(firmware_version_number(version_text), path, log, runtime, clock,
                       std::move(line_factory));
        flashed = tool.run();
        if (flashed && tool.tech_port) read_identity(*tool.tech_port, log, clock);
    } catch (const std::exception& error) {
        log(std::string(ERROR_PREFIX) + error.what(), false, false);
    }
    return flashed;
}

}  // namespace orbiscope
