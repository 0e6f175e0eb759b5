// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One firmware update as the user starts it: the package written by a FlashTool, then, when that
// succeeded, the receiver's identity read back over the technical port. The update dialog runs it
// on its worker thread and the command-line flasher on its main thread; both see the same lines.
#include <string>

#include "orbiscope/firmware/cp210x_runtime.h"
#include "orbiscope/firmware/flash_clock.h"
#include "orbiscope/firmware/flash_tool.h"
#include "orbiscope/firmware/update_log.h"

namespace orbiscope {

// The technical port's settings for the identity read, once the new firmware runs.
inline constexpr int DEFAULT_BAUDRATE = 230400;
inline constexpr int DEFAULT_STOPBITS = 2;
inline constexpr double IDENTITY_READ_TIMEOUT_S = 2.0;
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
}  // namespace update_text

// The package at `path` with the version text read from it. True when the firmware was written
// (the identity read after it may still find no answer); every error, the one thrown while
// restoring normal boot included, is logged as "ОШИБКА: " and its text and gives false unless the
// firmware was already written.
bool update_firmware(const std::string& version_text, const std::string& path, const LogMethod& log,
                     Cp210xRuntime& runtime, FlashClock& clock = system_flash_clock(),
                     FlashTool::LineFactory line_factory = {});

}  // namespace orbiscope
