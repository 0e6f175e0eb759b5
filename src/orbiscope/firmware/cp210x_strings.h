// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bridge's messages, shown in the firmware update log as they stand.
#include <string>

namespace orbiscope::cp210x_strings {

// Supplies the bridge's error texts, some fixed and some built around a number, a name or the
// system's own error text.
inline const std::string PORTS_NOT_FOUND =
    "Невозможно найти виртуальные COM-порты, принадлежащие устройству";
inline const std::string NO_DEVICE = "Устройства CP210x не найдены!";
// The line break inside makes this message take two lines.
inline const std::string CONFIGURATION_FAILED =
    "Установка конфигурации провалилась \n Попробуйте выполнить команду sudo chmod 666 "
    "/dev/bus/usb/00x/00x";
inline const std::string WRITE_SETTINGS_FAILED = "Couldn't write settings.";
inline const std::string DLL_NOT_FOUND = "Could not find CP210xRuntime.dll.";

// The requested level ends the text, so a failed switch to serial boot ends in 1.
inline std::string bootm2_failed(int value) {
    return "BOOTM2 на модуле не был установлен в состояние " + std::to_string(value);
}

inline std::string restore_failed(int interface_number, const std::string& usb_error) {
    return "Ошибка при восстановлении устройства: Не удалось восстановить драйвер интерфейса " +
           std::to_string(interface_number) + ": " + usb_error;
}

// The name appears in double quotes, as in "UART 1".
inline std::string interface_missing(const std::string& name) {
    return "На устройстве CP210x нет интерфейса \"" + name + "\"";
}

// For COM5 and "Access denied" this gives: could not open port 'COM5': Access denied
inline std::string port_open_failed(const std::string& port, const std::string& system_error) {
    return "could not open port '" + port + "': " + system_error;
}

}  // namespace orbiscope::cp210x_strings
