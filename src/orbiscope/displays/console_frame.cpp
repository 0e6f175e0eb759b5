// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/console_frame.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>

#include "orbiscope/core/colours.h"
#include "orbiscope/core/configuration.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/receiver_session.h"
#include "orbiscope/core/status_sink.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/console_text.h"
#include "orbiscope/displays/display_constants.h"
#include "orbiscope/protocol/message_format.h"

namespace orbiscope {

namespace {

constexpr int DEFAULT_MAX_LINES = 100;
constexpr int REQUESTED_LINES = 15;
constexpr int TEXT_PAD = 1;
const QString HALT_STYLE = QStringLiteral("HALT");

bool is_tabular(const QString& format) {
    return format == QLatin1String(message_format::FORMAT_HEXTAB.data(),
                                   message_format::FORMAT_HEXTAB.size()) ||
           format == QLatin1String(message_format::FORMAT_BOTH.data(),
                                   message_format::FORMAT_BOTH.size());
}

// The system font of the kind; Latin text in it needs no complex shaping, and skipping it makes
// laying out the many new lines of a fast stream several times cheaper.
QFont console_font(QFontDatabase::SystemFont kind) {
    QFont font = QFontDatabase::systemFont(kind);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void diagnostic(const QString& text) {
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

}  // namespace

ConsoleFrame::ConsoleFrame(const Configuration& configuration, StatusSink& status,
                           ReceiverSession& session)
    : _configuration(configuration), _status(status), _session(session) {
    _txt_console = new ConsoleText(this);
    _txt_console->setObjectName("txt_console");  // found by it from outside the console
    _txt_console->setReadOnly(true);
    _txt_console->setUndoRedoEnabled(false);
    _txt_console->setLineWrapMode(QPlainTextEdit::NoWrap);
    _txt_console->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _txt_console->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _txt_console->setFont(console_font(QFontDatabase::GeneralFont));
    // Colours through the palette rather than a style sheet: the text area then fills its own
    // background, and a repaint of it does not repaint the widgets behind it.
    QPalette colours = _txt_console->palette();
    colours.setColor(QPalette::Base, colour(BGCOL));
    colours.setColor(QPalette::Text, colour(FGCOL));
    _txt_console->setPalette(colours);
    // The text area fills its own frame and corner (in the window's colour, as behind it): when
    // its scroll bars are laid out anew, it repaints alone rather than with the window behind it.
    _txt_console->setAutoFillBackground(true);
    _txt_console->viewport()->installEventFilter(this);
    _txt_console->viewport()->setToolTip(strings::TIP_CONSOLE_COPY);
    // The width of the widest line sets the horizontal range, which changes as lines come and
    // go. The scroll area lays out its scroll bars anew on every such change, repainting the
    // tall vertical one as well; with both scroll bars always on the layout never depends on
    // the range, so only the horizontal bar itself needs to show the change.
    QObject::disconnect(_txt_console->horizontalScrollBar(), SIGNAL(rangeChanged(int, int)),
                        _txt_console, SLOT(_q_showOrHideScrollBars()));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(TEXT_PAD, TEXT_PAD, TEXT_PAD, TEXT_PAD);
    grid->addWidget(_txt_console, 0, 0);
    load_colour_tags();
}

std::size_t ConsoleFrame::_style_index(const QString& name, const QColor& foreground) {
    const auto found = std::find_if(_styles.begin(), _styles.end(),
                                    [&name](const Style& style) { return style.name == name; });
    // A style named twice keeps its first place and takes the later colour.
    if (found != _styles.end()) {
        found->format.setForeground(foreground);
        return static_cast<std::size_t>(found - _styles.begin());
    }
    QTextCharFormat format;
    format.setForeground(foreground);
    _styles.push_back({name, format});
    return _styles.size() - 1;
}

void ConsoleFrame::load_colour_tags() {
    _styles.clear();
    _colour_tags.clear();
    const auto& tags = _configuration.get(setting::COLOUR_TAGS);
    if (!tags.is_array()) return;
    for (const auto& tag : tags) {
        const QString shown = QString::fromStdString(tag.dump());
        if (!tag.is_array() || tag.size() != 2 || !tag[0].is_string() || !tag[1].is_string()) {
            diagnostic(strings::COLOUR_TAG_MALFORMED.arg(shown));
            continue;
        }
        const QString term = QString::fromStdString(tag[0].get<std::string>());
        const QString colour_name = QString::fromStdString(tag[1].get<std::string>());
        if (term.isEmpty()) {
            diagnostic(strings::COLOUR_TAG_MALFORMED.arg(shown));
            continue;
        }
        if (colour_name.compare(HALT_STYLE, Qt::CaseInsensitive) == 0) {
            _colour_tags.push_back({term, _style_index(HALT_STYLE, colour(ERRCOL)), true});
            continue;
        }
        const QColor foreground = colour(colour_name);
        if (!foreground.isValid()) {
            diagnostic(strings::COLOUR_TAG_UNKNOWN_COLOUR.arg(shown));
            continue;
        }
        _colour_tags.push_back({term, _style_index(term, foreground), false});
    }
}

int ConsoleFrame::line_count() const {
    return _txt_console->document()->blockCount();
}

void ConsoleFrame::update_frame(const ConsoleRows& rows) {
    const QString format = _configuration.text(
        setting::CONSOLE_FORMAT, QString::fromLatin1(message_format::FORMAT_PARSED.data()));
    const int max_lines =
        std::max(1, _configuration.whole(setting::MAX_LINES).value_or(DEFAULT_MAX_LINES));
    const bool autoscroll = _configuration.flag(setting::AUTOSCROLL);
    const bool colour_tags = _configuration.flag(setting::COLOUR_TAGGING);

    const QFont font =
        console_font(is_tabular(format) ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    // Setting even the same font lays out the whole text again.
    if (font != _txt_console->font()) _txt_console->setFont(font);

    const std::string format_name = format.toStdString();
    std::string batch;
    for (const auto& [raw, parsed] : rows) {
        batch += message_format::console_entry(format_name, raw, parsed.get());
        batch += '\n';
    }

    const int new_lines = static_cast<int>(std::count(batch.begin(), batch.end(), '\n'));
    QString halt_term;
    _txt_console->quiet_edit([&] {
        return _append(QString::fromUtf8(batch), new_lines, max_lines,
                       colour_tags ? &halt_term : nullptr);
    });
    if (!halt_term.isEmpty()) _on_halt(halt_term);

    if (autoscroll) {
        QScrollBar* bar = _txt_console->verticalScrollBar();
        bar->setValue(bar->maximum());
        _txt_console->horizontalScrollBar()->setValue(0);
    }
}

std::pair<int, int> ConsoleFrame::_append(const QString& text, int new_lines, int max_lines,
                                          QString* halt_term) {
    // The old lines that the new ones push out go first, so that the lines kept do not move in
    // the document and keep their layout.
    int removed = new_lines > 0 ? _trim(std::max(1, max_lines - new_lines)) : 0;
    const int old_count = line_count();
    // One edit block for the insertion and its colours, so the new lines are laid out once
    // rather than once per coloured stretch.
    QTextCursor edit(_txt_console->document());
    edit.beginEditBlock();
    if (!text.isEmpty()) {
        // A move to the end would lay out the first line on the way; a position does not.
        edit.setPosition(_txt_console->document()->characterCount() - 1);
        edit.insertText(text, QTextCharFormat());
    }
    int first_changed = text.isEmpty() ? ConsoleText::NONE_CHANGED : old_count - 1;
    if (halt_term && !_colour_tags.empty()) {
        // The last line before the new ones is coloured again with them.
        *halt_term = _colour_lines(std::max(1, old_count - 1), line_count() - 1);
        first_changed = std::max(0, old_count - 2);
    }
    // A batch longer than the limit, or a lower limit: what is still too much goes here.
    const int removed_after = _trim(max_lines);
    removed += removed_after;
    // Before the edit ends: the text area lays the new lines at the bottom out as it ends.
    _keep_shaped_lines();
    edit.endEditBlock();
    if (first_changed != ConsoleText::NONE_CHANGED)
        first_changed = std::max(0, first_changed - removed_after);
    return {removed, first_changed};
}

void ConsoleFrame::_keep_shaped_lines() {
    // A line's layout forgets its shaped glyphs unless told to keep them, and then every repaint
    // shapes the visible lines again. The new lines are at the end.
    for (QTextBlock block = _txt_console->document()->lastBlock();
         block.isValid() && !block.layout()->cacheEnabled(); block = block.previous())
        block.layout()->setCacheEnabled(true);
}

QString ConsoleFrame::_colour_lines(int first, int last) {
    QString halt_term;
    QTextDocument* document = _txt_console->document();
    struct Stretch {
        std::size_t style;
        int start;
        int length;
    };
    std::vector<Stretch> stretches;
    for (int line = first; line <= last; ++line) {
        const QTextBlock block = document->findBlockByNumber(line - 1);
        if (!block.isValid()) continue;
        const QString text = block.text();
        stretches.clear();
        for (const ColourTag& tag : _colour_tags) {
            const int found = text.indexOf(tag.term, 0, Qt::CaseSensitive);
            if (found < 0) continue;
            if (tag.halt) halt_term = tag.term;
            stretches.push_back(
                {tag.style, block.position() + found, static_cast<int>(tag.term.size())});
        }
        // Later styles are drawn over earlier ones, whatever the order of the tags.
        std::stable_sort(stretches.begin(), stretches.end(),
                         [](const Stretch& a, const Stretch& b) { return a.style < b.style; });
        for (const Stretch& stretch : stretches) {
            QTextCursor cursor(document);
            cursor.setPosition(stretch.start);
            cursor.setPosition(stretch.start + stretch.length, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(_styles[stretch.style].format);
        }
    }
    return halt_term;
}

int ConsoleFrame::_trim(int max_lines) {
    const int excess = line_count() - max_lines;
    if (excess <= 0) return 0;
    QTextDocument* document = _txt_console->document();
    QTextCursor cursor(document);
    // Inside an edit block a cursor that moves does not lay out the line it lands on.
    cursor.beginEditBlock();
    cursor.setPosition(0);
    cursor.setPosition(document->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    return excess;
}

void ConsoleFrame::_on_halt(const QString& term) {
    _status.set_status(strings::HALTED_ON_TAG.arg(term), ERRCOL);
    _session.close();
}

void ConsoleFrame::clear() {
    _txt_console->clear();
}

QSize ConsoleFrame::sizeHint() const {
    // Room for 15 lines of text in the current font.
    const QSize base = DisplayFrame::sizeHint();
    const int text_height = QFontMetrics(_txt_console->font()).lineSpacing() * REQUESTED_LINES;
    const int chrome = _txt_console->horizontalScrollBar()->sizeHint().height() +
                       2 * (_txt_console->frameWidth() + TEXT_PAD + frameWidth());
    return {base.width(), text_height + chrome};
}

std::pair<int, int> ConsoleFrame::get_size() {
    if (layout()) layout()->activate();
    return {width(), height()};
}

bool ConsoleFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _txt_console->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(_txt_console->toPlainText());
        _status.set_status(strings::CONSOLE_COPIED);
        return true;
    }
    return DisplayFrame::eventFilter(watched, event);
}

}  // namespace orbiscope
