// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings files on disk: the open-file dialog shared by the program, reading and validating a
// settings file, and writing one.
#include <QString>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

class QWidget;

#include "orbiscope/core/ui_dialogs.h"

namespace orbiscope {

struct ConfigRead {
    QString path;  // the path read or tried; empty when the user cancelled the dialog
    nlohmann::ordered_json settings;
    QString error;  // empty on success
};

// Whether nothing is at `path` (a link to nothing included). A loop of links or a folder that
// cannot be searched is something else, whose own error says why the file could not be read.
bool nothing_at(const QString& path);

class FileHandler {
  public:
    // The file dialogs open over `window`.
    FileHandler(UiDialogs& dialogs, QWidget* window);

    // The open-file dialog titled "Open {MODE} File", starting in the folder last chosen for the
    // mode (else the home folder). Nothing when the user cancels.
    std::optional<QString> open_file(const QString& mode, const FileFilters& filters);

    // Reads and validates a settings file; with no file name the user picks one.
    ConfigRead load_config(const std::optional<QString>& filename);

    // Writes the settings as one line of JSON; with no file name the user picks one. Returns the
    // error text, strings::CANCELLED, or empty on success. The file is replaced atomically, so a
    // failed save never leaves a half-written file behind.
    QString save_config(const nlohmann::ordered_json& settings,
                        const std::optional<QString>& filename);

  private:
    UiDialogs& _dialogs;
    QWidget* _window;
    std::map<QString, QString> _last_directory;  // per dialog mode
};

}  // namespace orbiscope
