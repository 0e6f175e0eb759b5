// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/file_handler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

#include "orbiscope/core/globals.h"
#include "orbiscope/core/json_writer.h"
#include "orbiscope/core/settings_content.h"
#include "orbiscope/core/strings.h"

namespace orbiscope {

namespace {

using json = nlohmann::ordered_json;

const FileFilters CONFIG_FILTERS = {{strings::FILTER_CONFIG, QStringLiteral("*.json")},
                                    {strings::FILTER_ALL, QStringLiteral("*.*")}};

}  // namespace

FileHandler::FileHandler(UiDialogs& dialogs, QWidget* window)
    : _dialogs(dialogs), _window(window) {}

std::optional<QString> FileHandler::open_file(const QString& mode, const FileFilters& filters) {
    const auto last = _last_directory.find(mode);
    const QString start = last != _last_directory.end() ? last->second : QDir::homePath();
    auto path =
        _dialogs.open_file(_window, strings::OPEN_FILE_TITLE.arg(mode.toUpper()), start, filters);
    if (path) _last_directory[mode] = QFileInfo(*path).absolutePath();
    return path;
}

bool nothing_at(const QString& path) {
    std::error_code error;
    return std::filesystem::status(path.toStdString(), error).type() ==
           std::filesystem::file_type::not_found;
}

ConfigRead FileHandler::load_config(const std::optional<QString>& filename) {
    ConfigRead result;
    if (filename) {
        result.path = *filename;
    } else {
        const auto chosen = open_file(QStringLiteral("config"), CONFIG_FILTERS);
        if (!chosen) {
            result.error = strings::CANCELLED;
            return result;
        }
        result.path = *chosen;
    }

    // A FIFO or a device would block the open (and the program with it) or never end; only a
    // regular file can be a settings file. A missing file goes on to the open for its error text.
    const QFileInfo info(result.path);
    if (info.exists() && !info.isFile()) {
        result.error = strings::CONFIG_NOT_REGULAR;
        return result;
    }
    QFile file(result.path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    if (file.size() > CONFIG_MAX_BYTES) {
        result.error = strings::CONFIG_TOO_LARGE.arg(CONFIG_MAX_BYTES);
        return result;
    }
    // Read one byte more than allowed, for files whose size the system does not report.
    const QByteArray text = file.read(CONFIG_MAX_BYTES + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    if (text.size() > CONFIG_MAX_BYTES) {
        result.error = strings::CONFIG_TOO_LARGE.arg(CONFIG_MAX_BYTES);
        return result;
    }

    ConfigText parsed = parse_config(std::string_view(text.constData(), text.size()));
    result.settings = std::move(parsed.settings);
    result.error = std::move(parsed.error);
    return result;
}

QString FileHandler::save_config(const json& settings, const std::optional<QString>& filename) {
    QString path;
    if (filename) {
        path = *filename;
    } else {
        const auto chosen = _dialogs.save_file(_window, strings::SAVE_CONFIG_TITLE,
                                               QDir::homePath(), CONFIGNAME, CONFIG_FILTERS);
        if (!chosen) return strings::CANCELLED;
        path = *chosen;
    }

    // QSaveFile writes a temporary file beside the target and renames it over the target only
    // once everything is written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const std::string line = to_json_line(settings);
    if (file.write(line.data(), static_cast<qint64>(line.size())) !=
        static_cast<qint64>(line.size())) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace orbiscope
