// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One firmware update as the user starts it: the package written by a FlashTool, then, when that
// succeeded, the receiver's identity read back over the technical port. The update dialog runs it
// on its worker thread and the command-line flasher on its main thread; both see the same lines.
#include <memory>
#include <string>

#include "orbiscope/firmware/cp210x_runtime.h"
#include "orbiscope/firmware/firmware_package.h"
#include "orbiscope/firmware/flash_clock.h"
#include "orbiscope/firmware/flash_tool.h"
#include "orbiscope/firmware/stop_request.h"
#include "orbiscope/firmware/update_log.h"

namespace orbiscope {

// The technical port's settings for the identity read, once the new firmware runs.
inline constexpr int DEFAULT_BAUDRATE = 230400;
inline constexpr int DEFAULT_STOPBITS = 2;
inline constexpr double IDENTITY_READ_TIMEOUT_S = 2.0;
// The whole identity read: a receiver that keeps sending other data cannot hold the update open.
inline constexpr double IDENTITY_READ_LIMIT_S = 10.0;
// The receiver boots its new firmware meanwhile.
inline constexpr double BOOT_WAIT_S = 2.0;

namespace update_text {
inline constexpr const char* INVALID_PACKAGE = "ОШИБКА: Некорректный файл ПО\n";
inline constexpr const char* CHOSEN_FILE = "Выбран файл: ";
inline constexpr const char* PACKAGE_VERSION = "Версия ПО: ";
inline constexpr const char* NO_VERSION = "Предупреждение: Не удалось определить версию ПО";
inline constexpr const char* ERROR_PREFIX = "ОШИБКА: ";
inline constexpr const char* READING_INFO = "Чтение информации об устройстве...";
inline constexpr const char* NO_DATA = "Не удалось получить данные";
inline constexpr const char* FACTORY_NUMBER = "Заводской номер: ";
inline constexpr const char* RECEIVER_MODEL = "Модель приёмника: ";
inline constexpr const char* PHYSICAL_NUMBER = "Физический номер: ";
inline constexpr const char* FIRMWARE_VERSION = "Версия встроенного ПО: ";
inline constexpr const char* NO_TECH_PORT = "ОШИБКА: Не указан технический порт\n";
}  // namespace update_text

// What an update runs on besides the package and the bridge; tests put fakes and short limits in.
struct UpdateOptions {
    FlashClock* clock = &system_flash_clock();
    FlashTool::LineFactory line_factory;  // empty: the real serial port
    StopRequest stop;                     // empty: runs to its end
    FlashLimits limits;
    double identity_limit_s = IDENTITY_READ_LIMIT_S;
};

// The checked package, its version number taken from its version text. True when the firmware
// was written (the identity read after it may still find no answer); every error, the one thrown
// while restoring normal boot included, is logged as "ОШИБКА: " and its text and gives false
// unless the firmware was already written.
bool update_firmware(std::shared_ptr<const Resources> package, const LogMethod& log,
                     Cp210xRuntime& runtime, const UpdateOptions& options = {});

}  // namespace orbiscope
