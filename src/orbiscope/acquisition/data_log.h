// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data log: every handled message appended to a file in one of the five message formats,
// each item flushed at once, a new file after MAXLOGLINES items. The "Binary" log is a faithful
// recording that the file connection replays.
//
// Failures come back as error texts (empty = success) that end in the system's reason; the log
// file is closed on the first one, cut back to the last whole item, so everything written before
// it stays on disk and no item is left half-written. A file deleted while open (or with its
// folder) fails at the next write, instead of swallowing every item until the next file.
#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

// Items per file before a new one is started (checked once per message).
inline constexpr int MAXLOGLINES = 10000;

// "orbis" + mode + "-" + YYYYMMDDhhmmss + "." + extension, and that name inside `folder` (the
// working directory when empty).
struct LogFileName {
    QString name;
    QString path;
};
LogFileName set_filename(const QString& folder, const QString& mode, const QString& extension,
                         const QDateTime& local_time);

class DataLog {
  public:
    using LocalClock = std::function<QDateTime()>;
    explicit DataLog(LocalClock clock = &QDateTime::currentDateTime);

    // Starts a new file in `directory` (appending if one of the same name exists).
    QString open_logfile(const QString& directory);
    // Appends one message in `format`; opens a file in `directory` first if none was opened yet.
    // After close_logfile or a failure, messages are dropped until the log is opened again.
    QString write_logfile(const QString& directory, std::string_view format, const Bytes& raw_data,
                          const Message* parsed_data);
    void close_logfile();
    // Closes the current file, if any; the next write opens a new one.
    void open_on_next_write();

    bool is_open() const { return _logfile && _logfile->isOpen(); }
    const QString& logname() const { return _logname; }
    int lines() const { return _lines; }

  private:
    LocalClock _clock;
    QString _logname;
    std::unique_ptr<QFile> _logfile;  // absent until the first file is opened
    int _lines = 0;
};

}  // namespace orbiscope
