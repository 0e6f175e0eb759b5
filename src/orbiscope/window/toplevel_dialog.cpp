// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/toplevel_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include "orbiscope/core/colours.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/strings.h"

namespace orbiscope {

namespace {

// Lays out a dialog as two grooved panels, one for the subclass's widgets and one for a status
// line and a Close button, and settles the size in the constructor. When the requested size does
// not fit its share of the screen, the container goes into a scroll area and the window takes that
// share instead. The Close button calls on_exit() directly, and reject() leads there too, so
// closed() is emitted before the window goes away.
QFrame* grooved_frame(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    return frame;
}

inline constexpr int DIALOG_WEIGHT = 10;

}  // namespace

// One side too large replaces both. If SCREENSCALE were 0.5, a screen 1000 wide and 800 high would
// turn a request of 560 high by 420 wide into 400 by 500, so the width can also grow.
LowresCheck check_lowres(QSize screen, int height, int width) {
    const int effective_height = static_cast<int>(SCREENSCALE * screen.height());
    const int effective_width = static_cast<int>(SCREENSCALE * screen.width());
    if (effective_height < height || effective_width < width)
        return {true, effective_height, effective_width};
    return {false, height, width};
}

ToplevelDialog::ToplevelDialog(const DialogPlacement& placement, const QString& name, int height,
                               int width)
    // Transient: a parent keeps the dialog above the main window and minimised with it.
    : QDialog(placement.transient ? placement.window : nullptr) {
    // The window must be set even for a dialog that is not transient, as its screen is read here.
    const QScreen* screen = placement.window->screen();
    const LowresCheck check =
        check_lowres(screen ? screen->geometry().size() : QSize(), height, width);
    _lowres = check.lowres;
    _height = check.height;
    _width = check.width;

    // The dialog must therefore be created with new, and whoever keeps a pointer to it must drop
    // it on closed().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(name);
    setModal(false);

    auto* grid = new QGridLayout(this);
    _container = grooved_frame(this);
    if (_lowres) {
        _scroll = new QScrollArea(this);
        _scroll->setWidget(_container);
        _scroll->setWidgetResizable(true);
        grid->addWidget(_scroll, 0, 0);
    } else {
        grid->addWidget(_container, 0, 0);
    }

    auto* status_frame = grooved_frame(this);
    auto* status_grid = new QGridLayout(status_frame);
    _lbl_status = new QLabel(status_frame);
    _lbl_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The length of a message has no say in the width, so a long one cannot widen the window.
    _lbl_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _btn_close = new QPushButton(strings::CLOSE, status_frame);
    _btn_close->setFocusPolicy(Qt::ClickFocus);  // out of the Tab order
    _btn_close->setAutoDefault(false);
    // The names by which the status line and the Close button are found from outside.
    _lbl_status->setObjectName("lbl_status");
    _btn_close->setObjectName("btn_close");
    connect(_btn_close, &QPushButton::clicked, this, &ToplevelDialog::on_exit);
    status_grid->addWidget(_lbl_status, 0, 0);
    status_grid->addWidget(_btn_close, 0, 1, Qt::AlignRight);
    status_grid->setColumnStretch(0, DIALOG_WEIGHT);
    grid->addWidget(status_frame, 2, 0);
    grid->setColumnStretch(0, DIALOG_WEIGHT);
    grid->setRowStretch(0, DIALOG_WEIGHT);

    const bool resizable = _lowres || placement.resizable;
    if (resizable) {
        resize(_width, _height);
    } else {
        // The window is held at the layout's size hint and follows it as the subclass adds
        // widgets; the requested size served only for the check above.
        grid->setSizeConstraint(QLayout::SetFixedSize);
    }
}

void ToplevelDialog::set_status(const QString& message, const QString& color) {
    // The dots come on top of the limit: a text one character too long loses one and gains two.
    const QString shown = message.size() > DIALOG_STATUS_LIMIT
                              ? message.left(DIALOG_STATUS_LIMIT) + QStringLiteral("..")
                              : message;
    _lbl_status->setText(QStringLiteral("  ") + shown);
    if (!color.isEmpty()) {
        QPalette palette = _lbl_status->palette();
        palette.setColor(QPalette::WindowText, colour(color));
        _lbl_status->setPalette(palette);
    }
}

void ToplevelDialog::on_exit() {
    // Emitted while the dialog still exists, so a directly connected slot can still read from it.
    emit closed();
    // WA_DeleteOnClose destroys the window once it is closed.
    QDialog::done(QDialog::Rejected);
}

// The window's close request and Escape end here too.
void ToplevelDialog::reject() {
    // QDialog's own reject() would end the dialog without closed(). on_exit() calls done() and not
    // reject(), which would lead back here.
    on_exit();
}

}  // namespace orbiscope
