// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console: every received message as one entry of a scrolling, read-only text, in the format
// chosen in the settings panel. User colour tags colour terms in new text; a tag whose colour is
// HALT stops the stream when its term shows up.
#include <QString>
#include <QTextCharFormat>
#include <utility>
#include <vector>

#include "orbiscope/core/display_frame.h"

namespace orbiscope {

class Configuration;
class ConsoleText;
class ReceiverSession;
class StatusSink;

class ConsoleFrame : public DisplayFrame {
    Q_OBJECT
  public:
    // Shows the text in the format, line limit and colour tags set in `configuration`. A halting
    // colour tag ends `session`'s connection and tells why in `status`.
    ConsoleFrame(const Configuration& configuration, StatusSink& status, ReceiverSession& session);

    // Appends the batch, colours the new lines, trims to the line limit and scrolls.
    void update_frame(const ConsoleRows& rows);
    // Deletes the whole text.
    void clear();
    // The console's (width, height) in pixels once pending layout has settled.
    std::pair<int, int> get_size();

    // The number of the line that holds the end of the text: 1 when empty.
    int line_count() const;

    // Room for 15 lines of text.
    QSize sizeHint() const override;

    // Takes the colour tags afresh from the settings; the next text is coloured by them. Text
    // already shown keeps its colours.
    void load_colour_tags();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A text style, in creation order: later styles are drawn over earlier ones.
    struct Style {
        QString name;
        QTextCharFormat format;
    };
    struct ColourTag {
        QString term;
        std::size_t style;  // index into _styles
        bool halt;
    };

    std::size_t _style_index(const QString& name, const QColor& foreground);
    // Colours lines first..last (1-based); returns the halt term found last, or empty.
    QString _colour_lines(int first, int last);
    // Adds the text of `new_lines` lines at the end, colours it if `halt_term` is given (and
    // returns there the halt term found), and trims to `max_lines`. Returns how many lines went
    // from the top and the number of the first line that changed.
    std::pair<int, int> _append(const QString& text, int new_lines, int max_lines,
                                QString* halt_term);
    // Removes lines from the top down to `max_lines`; how many went.
    int _trim(int max_lines);
    // Lets the lines added last keep their shaped text between repaints.
    void _keep_shaped_lines();
    void _on_halt(const QString& term);
    const Configuration& _configuration;
    StatusSink& _status;
    ReceiverSession& _session;
    ConsoleText* _txt_console = nullptr;
    std::vector<Style> _styles;
    std::vector<ColourTag> _colour_tags;
};

}  // namespace orbiscope
