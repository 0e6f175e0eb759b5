// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console's text area: a read-only plain-text area whose text the console edits without the
// area hearing of it, and which then draws only what the edit changed.
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <limits>
#include <optional>
#include <tuple>

namespace orbiscope {

class ConsoleText : public QPlainTextEdit {
  public:
    // The first changed line of an edit that changed none.
    static constexpr int NONE_CHANGED = std::numeric_limits<int>::max();

    using QPlainTextEdit::QPlainTextEdit;

    // Runs `edit` on the document with the text area told nothing, then shows its outcome: the
    // lines still in view are moved up by the lines that went from the top, and only the lines
    // from the first changed one down are drawn anew. `edit` returns how many lines it took off
    // the top and the number (after the edit) of the first line it changed or added, or
    // NONE_CHANGED.
    template <typename Edit>
    void quiet_edit(Edit edit) {
        int removed = 0;
        int first_changed = 0;
        {
            const QSignalBlocker quiet(document()->documentLayout());
            std::tie(removed, first_changed) = edit();
        }
        _show_edit(removed, first_changed);
    }

  private:
    void _show_edit(int removed, int first_changed);
    // How far the lines in view move up when `removed` lines went from the top: the height of
    // the lines that left the view. None when the whole view has to be drawn anew.
    std::optional<int> _moved_up(int top, int removed) const;
    // The top of line `line` in the view, or the view's height when it lies below the view.
    int _line_top(int top, int line) const;
};

}  // namespace orbiscope
