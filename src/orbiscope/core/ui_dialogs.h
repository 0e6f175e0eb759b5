// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file and question dialogs the program asks the user through. Tests replace the Qt
// implementation with scripted answers.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace orbiscope {

// (name, pattern) pairs, e.g. ("config files", "*.json").
using FileFilters = std::vector<std::pair<QString, QString>>;

class UiDialogs {
  public:
    virtual ~UiDialogs() = default;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<QString> open_file(QWidget* parent, const QString& title,
                                             const QString& directory,
                                             const FileFilters& filters) = 0;
    virtual std::optional<QString> save_file(QWidget* parent, const QString& title,
                                             const QString& directory, const QString& proposed_name,
                                             const FileFilters& filters) = 0;
    virtual std::optional<QString> choose_directory(QWidget* parent, const QString& title,
                                                    const QString& directory) = 0;
    // True for "yes".
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question box with OK and Cancel; true for OK.
    virtual bool question_ok_cancel(QWidget* parent, const QString& title, const QString& text) = 0;
};

class QtUiDialogs : public UiDialogs {
  public:
    std::optional<QString> open_file(QWidget* parent, const QString& title,
                                     const QString& directory, const FileFilters& filters) override;
    std::optional<QString> save_file(QWidget* parent, const QString& title,
                                     const QString& directory, const QString& proposed_name,
                                     const FileFilters& filters) override;
    std::optional<QString> choose_directory(QWidget* parent, const QString& title,
                                            const QString& directory) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    bool question_ok_cancel(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace orbiscope
