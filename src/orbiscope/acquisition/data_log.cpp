// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/data_log.h"

#include <QDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "orbiscope/protocol/message_format.h"

namespace orbiscope {

namespace {

constexpr const char* LOG_MODE = "data";
constexpr const char* LOG_EXTENSION = "log";
// The system takes writes to a deleted file without complaint, and they are lost when it closes.
constexpr const char* DELETED_TEXT = "the file or its folder was deleted";

QString file_error(const QFile& file) {
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.fileName()),
                                        file.errorString());
}

// Writes all of `item`. A write that stores only part of it (the disk filled up on the way)
// returns the count without an error; writing the rest then fails with the system's reason.
bool write_whole(QFile& file, const std::string& item) {
    qint64 done = 0;
    const auto size = static_cast<qint64>(item.size());
    while (done < size) {
        const qint64 written = file.write(item.data() + done, size - done);
        if (written <= 0) return false;
        done += written;
    }
    return file.flush();
}

// Whether the open file is still reachable by its name: false once it or its folder was deleted.
bool still_linked(const QFile& file) {
#ifdef Q_OS_UNIX
    struct stat status {};
    return fstat(file.handle(), &status) != 0 || status.st_nlink > 0;
#else
    return QFile::exists(file.fileName());
#endif
}

}  // namespace

LogFileName set_filename(const QString& folder, const QString& mode, const QString& extension,
                         const QDateTime& local_time) {
    const QString name =
        QStringLiteral("orbis%1-%2.%3")
            .arg(mode, local_time.toString(QStringLiteral("yyyyMMddhhmmss")), extension);
    const QString path = folder.isEmpty() ? name : QDir(folder).filePath(name);
    return {name, QDir::toNativeSeparators(path)};
}

DataLog::DataLog(LocalClock clock) : _clock(std::move(clock)) {}

QString DataLog::open_logfile(const QString& directory) {
    close_logfile();
    _lines = 0;
    _logname = set_filename(directory, LOG_MODE, LOG_EXTENSION, _clock()).path;
    _logfile = std::make_unique<QFile>(_logname);
    // The system would cut the path at the NUL and write to a file nobody asked for.
    if (directory.contains(QChar::Null))
        return QStringLiteral("%1: invalid folder name (it holds a NUL character)")
            .arg(QDir::toNativeSeparators(
                QString(directory).replace(QChar::Null, QStringLiteral("\\0"))));
    // Unbuffered: every item reaches the operating system when it is written, and a full disk
    // shows at the item that did not fit.
    if (!_logfile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return file_error(*_logfile);
    return {};
}

QString DataLog::write_logfile(const QString& directory, std::string_view format,
                               const Bytes& raw_data, const Message* parsed_data) {
    if (!_logfile) {
        if (QString error = open_logfile(directory); !error.isEmpty()) return error;
    }
    if (!_logfile->isOpen()) return {};  // closed: dropped until the log is opened again

    for (const std::string& item : message_format::log_items(format, raw_data, parsed_data)) {
        const qint64 whole_items = _logfile->size();
        if (!write_whole(*_logfile, item)) {
            const QString error = file_error(*_logfile);
            // No torn item: the file ends with the last item that fitted whole.
            _logfile->resize(whole_items);
            close_logfile();
            return error;
        }
        ++_lines;
    }
    if (!still_linked(*_logfile)) {
        const QString error =
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(_logname), DELETED_TEXT);
        close_logfile();
        return error;
    }
    if (_lines > MAXLOGLINES) return open_logfile(directory);
    return {};
}

void DataLog::close_logfile() {
    if (_logfile) _logfile->close();
}

void DataLog::open_on_next_write() {
    close_logfile();
    _logfile.reset();
}

}  // namespace orbiscope
