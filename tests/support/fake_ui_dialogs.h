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
        QString kind;  // "open", "save", "directory" or "question"
        QString title;
        QString directory;
        QString proposed_name;
        FileFilters filters;
    };

    // Answers, consumed in order; an empty queue answers "cancel" (or "no").
    std::deque<std::optional<QString>> paths;
    std::deque<bool> questions;
    std::vector<Request> requests;
    // Runs while a directory chooser is open, as a real one keeps the event loop going.
    std::function<void()> while_open;

    std::optional<QString> open_file(QWidget*, const QString& title, const QString& directory,
                                     const FileFilters& filters) override {
        requests.push_back({"open", title, directory, {}, filters});
        return next_path();
    }
    std::optional<QString> save_file(QWidget*, const QString& title, const QString& directory,
                                     const QString& proposed_name,
                                     const FileFilters& filters) override {
        requests.push_back({"save", title, directory, proposed_name, filters});
        return next_path();
    }
    std::optional<QString> choose_directory(QWidget*, const QString& title,
                                            const QString& directory) override {
        requests.push_back({"directory", title, directory, {}, {}});
        if (while_open) while_open();
        return next_path();
    }
    bool question(QWidget*, const QString& title, const QString&) override {
        requests.push_back({"question", title, {}, {}, {}});
        if (questions.empty()) return false;
        const bool answer = questions.front();
        questions.pop_front();
        return answer;
    }

  private:
    std::optional<QString> next_path() {
        if (paths.empty()) return std::nullopt;
        auto path = paths.front();
        paths.pop_front();
        return path;
    }
};

}  // namespace orbiscope::testing
