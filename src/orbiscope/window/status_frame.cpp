// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/status_frame.h"

#include <QGridLayout>
#include <QLabel>

#include "orbiscope/core/colours.h"
#include "orbiscope/core/elided_label.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/display_constants.h"

namespace orbiscope {

namespace {

// The separator line on the dark background.
constexpr const char* SEPARATOR_COLOUR = "grey40";

void show_text(ElidedLabel* label, const QString& text, const QString& color) {
    label->show_text(QStringLiteral("  ") + text);
    if (!color.isEmpty()) {
        QPalette palette = label->palette();
        // X11 names: the status "green" is #00FF00, not the darker SVG green.
        palette.setColor(QPalette::WindowText, colour(color));
        label->setPalette(palette);
    }
}

}  // namespace

QString keep_end(const QString& text, int limit) {
    return text.size() > limit ? QStringLiteral("...") + text.right(limit) : text;
}

StatusFrame::StatusFrame(const Fonts& fonts)
    : _lbl_connection(new ElidedLabel(this)),
      _lbl_status(new ElidedLabel(this)),
      _lbl_sharing(new QLabel(this)),
      _sharing_separator(new QFrame(this)) {
    // The names by which the fields are found from outside the bar.
    _lbl_connection->setObjectName("lbl_connection");
    _lbl_status->setObjectName("lbl_status");
    _lbl_sharing->setObjectName("lbl_sharing");
    // The banner's dark background: the status colours, light green and salmon, need it to be
    // readable.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, colour(BGCOL));
    dark.setColor(QPalette::Dark, colour(SEPARATOR_COLOUR));
    dark.setColor(QPalette::Light, colour(SEPARATOR_COLOUR));
    dark.setColor(QPalette::WindowText, colour(FGCOL));
    setPalette(dark);
    setAutoFillBackground(true);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    for (ElidedLabel* label : {_lbl_connection, _lbl_status}) {
        label->setFont(fonts.md);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Long texts must not widen the window: they are elided, whole in the tooltip.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(_lbl_connection, 0, 0);
    grid->addWidget(separator, 0, 1);
    grid->addWidget(_lbl_status, 0, 2);
    _sharing_separator->setFrameShape(QFrame::VLine);
    _sharing_separator->setFrameShadow(QFrame::Sunken);
    _lbl_sharing->setFont(fonts.md);
    grid->addWidget(_sharing_separator, 0, 3);
    grid->addWidget(_lbl_sharing, 0, 4);
    set_sharing(false, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 2);
    grid->setRowStretch(0, 1);
    setMinimumHeight(QFontMetrics(fonts.md).height() + 12);
}

void StatusFrame::set_connection(const QString& text, const QString& color) {
    show_text(_lbl_connection, keep_end(text, CONNECTION_TEXT_LIMIT), color);
}

void StatusFrame::set_status(const QString& message, const QString& color) {
    _status = message;
    show_text(_lbl_status, keep_end(message, STATUS_TEXT_LIMIT), color);
}

void StatusFrame::set_sharing(bool sharing, int clients) {
    _lbl_sharing->setText(strings::STATUS_SHARING.arg(clients) + QStringLiteral("  "));
    _lbl_sharing->setVisible(sharing);
    _sharing_separator->setVisible(sharing);
}

}  // namespace orbiscope
