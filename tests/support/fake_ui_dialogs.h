// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scripted answers for the file and question dialogs; records what was asked.
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "orbiscope/core/ui_dialogs.h"

namespace orbiscope::testing {

class FakeUiDialogs : public UiDialogs {
  public:
    struct Request {
        QString kind;  // "open", "save", "directory", "question" or "ok_cancel"
        QString title;
        QString directory;
        QString proposed_name;
        FileFilters filters;
        QString text;  // of a question box
    };

    // Answers, consumed in order; an empty queue answers "cancel" (or "no").
    std::deque<std::optional<QString>> paths;
    std::deque<bool> questions;
    std::vector<Request> requests;
    // Runs while a directory chooser is open, as a real one keeps the event loop going.
    std::function<void()> while_open;

    std::optional<QString> open_file(QWidget*, const QString& title, const QString& directory,
                                     const FileFilters& filters) override {
        requests.push_back({"open", title, directory, {}, filters, {}});
        return next_path();
    }
    std::optional<QString> save_file(QWidget*, const QString& title, const QString& directory,
                                     const QString& proposed_name,
                                     const FileFilters& filters) override {
        requests.push_back({"save", title, directory, proposed_name, filters, {}});
        return next_path();
    }
    std::optional<QString> choose_directory(QWidget*, const QString& title,
                                            const QString& directory) override {
        requests.push_back({"directory", title, directory, {}, {}, {}});
        if (while_open) while_open();
        return next_path();
    }
    bool question(QWidget*, const QString& title, const QString& text) override {
        requests.push_back({"question", title, {}, {}, {}, text});
        return next_answer();
    }
    bool question_ok_cancel(QWidget*, const QString& title, const QString& text) override {
        requests.push_back({"ok_cancel", title, {}, {}, {}, text});
        return next_answer();
    }

  private:
    bool next_answer() {
        if (questions.empty()) return false;
        const bool answer = questions.front();
        questions.pop_front();
        return answer;
    }
    std::optional<QString> next_path() {
        std::optional<QString> path;
        if (!paths.empty()) {
            path.swap(paths.front());
            paths.pop_front();
        }
        return path;
    }
};

}  // namespace orbiscope::testing
