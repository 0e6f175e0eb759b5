// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/console_text.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <cmath>

namespace orbiscope {

void ConsoleText::_show_edit(int removed, int first_changed) {
    if (removed == 0 && first_changed >= document()->blockCount()) return;
    QWidget* area = viewport();
    const int top = firstVisibleBlock().blockNumber();
    const std::optional<int> moved_up = top < 0 ? std::nullopt : _moved_up(top, removed);
    if (!moved_up) {
        area->update();
    } else {
        // The pixels of the lines that stay move with them; the strip that opens below is
        // drawn, as is everything from the first changed line down.
        if (*moved_up > 0) area->scroll(0, -*moved_up);
        if (first_changed != NONE_CHANGED) {
            const int changed_top = first_changed < top ? 0 : _line_top(top, first_changed);
            if (changed_top < area->height())
                area->update(0, changed_top, area->width(), area->height() - changed_top);
        }
    }
    // The scroll bars take the new size; they may move the view themselves, which the text area
    // then draws by the same moving of pixels.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
}

std::optional<int> ConsoleText::_moved_up(int top, int removed) const {
    // The view still starts at line number `top`, which now holds the line that stood `removed`
    // lines further down: the lines that left the view are the ones just above it.
    if (removed == 0) return 0;
    if (removed > top) return std::nullopt;
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const qreal view_height = viewport()->height();
    qreal height = 0;
    for (QTextBlock block = document()->findBlockByNumber(top - removed);
         block.isValid() && block.blockNumber() < top; block = block.next()) {
        // A line the edit left without its layout (the document forgets the layouts of lines
        // near an edit) would have to be laid out again only to be measured.
        if (block.layout()->lineCount() == 0) return std::nullopt;
        height += layout->blockBoundingRect(block).height();
        if (height >= view_height) return std::nullopt;
    }
    // Only a move by whole pixels puts every line where a fresh drawing would.
    if (height != std::floor(height)) return std::nullopt;
    return static_cast<int>(height);
}

int ConsoleText::_line_top(int top, int line) const {
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const qreal view_height = viewport()->height();
    qreal y = contentOffset().y();
    for (QTextBlock block = document()->findBlockByNumber(top);
         block.isValid() && block.blockNumber() < line && y < view_height; block = block.next())
        y += layout->blockBoundingRect(block).height();
    return y < view_height ? static_cast<int>(std::floor(y)) : viewport()->height();
}

}  // namespace orbiscope
