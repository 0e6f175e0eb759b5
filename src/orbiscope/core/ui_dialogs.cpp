// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/ui_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace orbiscope {

namespace {

// "config files (*.json);;all files (*)". The catch-all "*.*" would hide files without a dot
// on Linux, so it becomes "*".
QString qt_filter(const FileFilters& filters) {
    // Each entry becomes one part, and ";;" is where Qt's file dialogs split the filters. Only a
    // pattern that is exactly "*.*" is swapped; "*.json *.*" goes through unchanged. An empty list
    // gives an empty filter.
    QStringList parts;
    for (const auto& [name, pattern] : filters)
        parts << QStringLiteral("%1 (%2)").arg(name,
                                               pattern == "*.*" ? QStringLiteral("*") : pattern);
    return parts.join(QStringLiteral(";;"));
}

// Qt's file dialogs return a null string on cancel, and isEmpty() catches null and empty alike, so
// callers test for nullopt and never get an empty path.
std::optional<QString> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<QString> QtUiDialogs::open_file(QWidget* parent, const QString& title,
                                              const QString& directory,
                                              const FileFilters& filters) {
    return chosen(QFileDialog::getOpenFileName(parent, title, directory, qt_filter(filters)));
}

std::optional<QString> QtUiDialogs::save_file(QWidget* parent, const QString& title,
                                              const QString& directory,
                                              const QString& proposed_name,
                                              const FileFilters& filters) {
    // The joined path makes the dialog start in the directory with the name filled in: "/home/u"
    // and "a.json" give "/home/u/a.json". An absolute proposed name would override the directory.
    return chosen(QFileDialog::getSaveFileName(
        parent, title, QDir(directory).filePath(proposed_name), qt_filter(filters)));
}

std::optional<QString> QtUiDialogs::choose_directory(QWidget* parent, const QString& title,
                                                     const QString& directory) {
    return chosen(QFileDialog::getExistingDirectory(parent, title, directory));
}

bool QtUiDialogs::question(QWidget* parent, const QString& title, const QString& text) {
    // With no buttons given Qt offers Yes and No, and Esc counts as No, so dismissing the box
    // gives false.
    return QMessageBox::question(parent, title, text) == QMessageBox::Yes;
}

bool QtUiDialogs::question_ok_cancel(QWidget* parent, const QString& title, const QString& text) {
    // Here Esc counts as Cancel, which is false as well.
    return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

}  // namespace orbiscope
