/*
 * Fills the two text fields of the status bar, connection on the left and message on the right,
 * with a sunken line between them. Both setters take the same path: keep_end shortens the text to
 * its field's limit, then show_text writes it and recolours the label. The constructor sets the
 * labels up so that a text's length has no say in the window's width.
 */
#include "orbiscope/core/status_frame.h"

#include <QGridLayout>
#include <QLabel>

#include "orbiscope/core/app.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/displays/colours.h"

namespace orbiscope {

namespace {

void show_text(QLabel* label, const QString& text, const QString& color) {
    label->setText(QStringLiteral("  ") + text);
    // An empty colour leaves the palette alone, so the text keeps the colour of the one before it.
    if (!color.isEmpty()) {
        QPalette palette = label->palette();
        // X11 names: the status "green" is #00FF00, not the darker SVG green.
        palette.setColor(QPalette::WindowText, colour(color));
        label->setPalette(palette);
    }
}

}  // namespace

// The dots come on top of the limit: with limit 5, "abcdefgh" becomes "...defgh", 8 characters.
QString keep_end(const QString& text, int limit) {
    return text.size() > limit ? QStringLiteral("...") + text.right(limit) : text;
}

StatusFrame::StatusFrame(App& app)
    : DisplayFrame(app, NO_HOOKS),
      _lbl_connection(new QLabel(this)),
      _lbl_status(new QLabel(this)) {
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    for (QLabel* label : {_lbl_connection, _lbl_status}) {
        label->setFont(app.font_md);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Long texts must not widen the window; the limits keep them readable.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(_lbl_connection, 0, 0);
    grid->addWidget(separator, 0, 1);
    grid->addWidget(_lbl_status, 0, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 2);
    grid->setRowStretch(0, 1);
    setMinimumHeight(QFontMetrics(app.font_md).height() + 12);
}

void StatusFrame::set_connection(const QString& text, const QString& color) {
    show_text(_lbl_connection, keep_end(text, CONNECTION_TEXT_LIMIT), color);
}

void StatusFrame::set_status(const QString& message, const QString& color) {
    show_text(_lbl_status, keep_end(message, STATUS_TEXT_LIMIT), color);
}

}  // namespace orbiscope
