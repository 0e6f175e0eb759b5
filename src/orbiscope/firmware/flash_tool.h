// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a firmware package into the receiver over the bridge's technical port: boot mode through
// the bridge's GPIO lines, the flash tool uploaded through the primary boot loader, the three
// images and the version record handed to the flash tool chunk by chunk with their CRC, and the
// receiver returned to normal boot on every path once boot mode was entered.
//
// run() blocks its thread for the whole update; everything it has to say goes through the
// caller's logging operation.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "orbiscope/firmware/cp210x_runtime.h"
#include "orbiscope/firmware/firmware_package.h"
#include "orbiscope/firmware/flash_clock.h"
#include "orbiscope/firmware/flash_constants.h"
#include "orbiscope/firmware/serial_line.h"
#include "orbiscope/firmware/stop_request.h"
#include "orbiscope/firmware/update_log.h"

namespace orbiscope {

// Bounds for the waits the receiver's protocol leaves open. Each expiry fails the run (which still
// restores normal boot).
struct FlashLimits {
    // The whole upload of the flash tool, pauses included.
    double upload_s = UPLOAD_LIMIT_S;
    // From the switch to the flash tool's rate until its sync word.
    double sync_s = SYNC_LIMIT_S;
    // From the start of an item until the flash tool asks for its size; the flash tool writes the
    // previous item into flash meanwhile, which takes seconds for a large image.
    double size_request_s = 60.0;
    // From the end of the transfer until the primary loader echoes again after the flash tool
    // has restarted the receiver.
    double loader_return_s = 30.0;
    // Retries of one chunk that the flash tool reports damaged, in a row.
    int chunk_retries = 16;
    // Each write that returns the receiver to normal boot is tried this often, this far apart:
    // a bridge that refuses one request may take the next.
    int restore_attempts = 3;
    double restore_retry_pause_s = 0.5;
};

// The run's messages, exactly as they go into the log.
namespace flash_text {
inline constexpr const char* PROGRAM_ERROR = "Ошибка выполнения программы: ";
inline constexpr const char* NO_LOADER = "Ошибка установления связи с первичным загрузчиком\n";
inline constexpr const char* LOADING_STARTED = "Началась загрузка ПО на модуль...\n";
inline constexpr const char* FLASH_TOOL_FAILED = "Ошибка при загрузке Flash Tool на модуль\n";
inline constexpr const char* NO_ANSWER = "Ошибка. Не удалось получить ответ от устройства\n";
inline constexpr const char* WRONG_ANSWER = "Принят неверный ответ от устройства";
inline constexpr const char* CHUNK_RETRY =
    "Во время пересылки очередного чанка произошла ошибка. Повторная попытка отправки\n";
inline constexpr const char* TOO_MANY_RETRIES =
    "Устройство раз за разом сообщает о повреждении чанка, попытки прекращены";
inline constexpr const char* SUCCESS = "Встроенное ПО успешно обновлено\n";
inline constexpr const char* PARTLY_WRITTEN =
    "Встроенное ПО записано не полностью: перед работой с платой её нужно прошить заново\n";
inline constexpr const char* STOPPED = "Обновление прервано\n";
inline constexpr const char* NORMAL_BOOT_RESTORED =
    "Модуль возвращён в обычный режим загрузки (BOOTM2 в низком состоянии, сброс)";
inline constexpr const char* POWER_CYCLE =
    "Модуль не удалось вернуть в обычный режим загрузки: отключите питание платы, установите "
    "BOOTM2 в низкое состояние и включите питание снова";
inline constexpr const char* SERIAL_TIMEOUT =
    "Исключение из-за тайм-аута последовательного порта. Перезагрузите плату и повторите "
    "попытку.\n";
}  // namespace flash_text

class FlashTool {
  public:
    // Builds the tech port's line from its device name; the default is the system's serial line.
    using LineFactory = std::function<std::unique_ptr<SerialLine>(const std::string& port_name)>;

    // `firmware_version` is the version number (firmware_version_number()), or nothing to send an
    // empty version item. The package is read (and checked) by run() before anything else. The
    // runtime drives the bridge; the clock times the waits.
    FlashTool(std::optional<std::uint32_t> firmware_version, std::string firmware_path,
              LogMethod logging_method, Cp210xRuntime& runtime,
              FlashClock& clock = system_flash_clock(), LineFactory line_factory = {});
    // The same with a package read and checked already.
    FlashTool(std::optional<std::uint32_t> firmware_version,
              std::shared_ptr<const Resources> package, LogMethod logging_method,
              Cp210xRuntime& runtime, FlashClock& clock = system_flash_clock(),
              LineFactory line_factory = {});

    void set_limits(const FlashLimits& limits) { _limits = limits; }
    // Asked between the blocking steps; once it says stop, the run ends as a failure ("STOPPED")
    // and restores normal boot.
    void set_stop_request(StopRequest stop) { _stop = std::move(stop); }

    // True when the firmware was written and the primary loader answered again; false on a
    // failure that has been logged. An error while restoring normal boot (BOOTM2 low, reset) that
    // the retries do not get past is logged as POWER_CYCLE and thrown to the caller.
    bool run();

    // After run(): the tech port, closed; absent when the bridge's ports were not found.
    std::unique_ptr<SerialLine> tech_port;

    // Progress: chunks handed over so far (counting retries back) out of `chunks`.
    int chunk_num = 0;
    int chunks = 0;

  private:
    // The steps after boot mode was entered; returns normally only on success.
    void flash(const BridgePorts& ports);
    // The port's read, and the clock's pause, each followed by a look at the stop request.
    Bytes read(std::size_t n);
    void pause(double seconds);
    void reopen(int baudrate, double read_timeout);
    bool probe_loader();
    void wait_for_loader();
    bool load_via_uart(const Bytes& image);
    bool sync_with_flash_tool();
    void write_program(std::string_view item);
    void wait_for_size_request();
    std::uint8_t read_request();
    // One more chunk asked for: the counter and its progress line.
    void advance_progress();
    void restore_normal_boot(const BridgePorts& ports);
    // One restore write, tried up to restore_attempts times.
    void restore_step(const std::function<void()>& write);
    void log(const std::string& text, bool rewrite = false, bool strip = true);

    std::optional<std::uint32_t> _firmware_version;
    std::string _firmware_path;
    std::shared_ptr<const Resources> _resources;
    LogMethod _log;
    Cp210xRuntime& _runtime;
    FlashClock& _clock;
    LineFactory _line_factory;
    FlashLimits _limits;
    StopRequest _stop;
    std::size_t _upload_position = 0;
    // Image data has gone to the flash tool, which writes it into flash as it comes, and not all
    // of it yet.
    bool _partly_written = false;
};

}  // namespace orbiscope
