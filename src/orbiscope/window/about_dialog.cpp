// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/about_dialog.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QtGlobal>

#include "orbiscope/build_config.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/strings.h"

namespace orbiscope {

namespace {

// Builds the About box as a centred stack of images and labels and turns the address label into a
// mail link. The constructor places each item in a grid row through its add helper, makes the
// dialog the event filter of the address label and finalises the base dialog last. The filter
// later reads the address back from that label, so the text shown is also the one used.
inline constexpr int ICON_SIZE = 64;
inline constexpr int LOGO_WIDTH = 200;
inline constexpr int LOGO_HEIGHT = 81;
inline constexpr int ABOUT_HEIGHT = 200;
inline constexpr int ABOUT_WIDTH = 200;
inline constexpr int TEXT_WRAP = 350;

// Clang defines __GNUC__ as well, so it has to be tested first or it would be reported as GCC.
QString compiler_version() {
#if defined(__clang__)
    return QStringLiteral(__clang_version__);
#elif defined(__GNUC__)
    return QStringLiteral("%1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__);
#else
    return QStringLiteral("unknown");
#endif
}

// The result is exactly width by height, so an image of other proportions is stretched.
QPixmap scaled(const QString& path, int width, int height) {
    return QPixmap(path).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

AboutDialog::AboutDialog(const DialogPlacement& placement, const nlohmann::ordered_json& /*config*/)
    : ToplevelDialog(placement, DLGTABOUT, ABOUT_HEIGHT, ABOUT_WIDTH) {
    const QPixmap icon = scaled(ICON_APP, ICON_SIZE, ICON_SIZE);
    const QPixmap logo = scaled(IMG_LOGO, LOGO_WIDTH, LOGO_HEIGHT);

    auto* body = new QFrame(container());
    auto* outer = new QGridLayout(container());
    outer->setContentsMargins(5, 5, 5, 5);
    outer->addWidget(body, 0, 0);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(5, 5, 5, 5);
    // With no spacing, the unused rows 0, 6 and 7 take no room and the gaps come from the labels'
    // own margins.
    grid->setVerticalSpacing(0);

    // Each item centred over two columns; margins as (horizontal, top, bottom).
    const auto add = [grid, body](int row, QLabel* label, int padx, int top, int bottom) {
        // The labels are created without a parent; from here on body owns and deletes them.
        label->setParent(body);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(padx, top, padx, bottom);
        grid->addWidget(label, row, 0, 1, 2, Qt::AlignHCenter);
        return label;
    };
    const auto text = [](const QString& s) { return new QLabel(s); };

    auto* lbl_icon = new QLabel;
    lbl_icon->setPixmap(icon);
    add(1, lbl_icon, 3, 9, 9);
    auto* lbl_desc = add(2, text(strings::ABOUT_TEXT), 3, 0, 0);
    lbl_desc->setWordWrap(true);
    lbl_desc->setFixedWidth(TEXT_WRAP);
    // Both values go into one arg call, so a percent sign followed by a digit in the first is not
    // taken for a placeholder when the second is filled in.
    add(3, text(QStringLiteral("%1: %2").arg(strings::ABOUT_RUNTIME, compiler_version())), 3, 1, 0);
    add(4,
        text(QStringLiteral("%1: %2").arg(strings::ABOUT_TOOLKIT, QString::fromLatin1(qVersion()))),
        3, 0, 0);
    add(5, text(QStringLiteral("%1: %2").arg(strings::ABOUT_NMEA, build::VERSION)), 2, 0, 0);
    add(8,
        text(QStringLiteral("\n%1\n%2\n%3")
                 .arg(strings::TITLE, strings::ABOUT_VERSION.arg(build::VERSION),
                      strings::ABOUT_COPYRIGHT)),
        3, 3, 3);
    add(9, text(strings::ABOUT_SUPPORT), 3, 3, 0);
    _lbl_email = add(10, text(QString::fromUtf8(build::SUPPORT_EMAIL)), 3, 0, 3);
    QFont email_font = _lbl_email->font();
    email_font.setPointSize(FONT_MD);
    _lbl_email->setFont(email_font);
    QPalette palette = _lbl_email->palette();
    palette.setColor(QPalette::WindowText, QColor(QStringLiteral("steelblue")));
    _lbl_email->setPalette(palette);
    _lbl_email->setCursor(Qt::PointingHandCursor);
    // A plain QLabel has no clicked signal, so its mouse presses are caught in eventFilter.
    _lbl_email->installEventFilter(this);
    _lbl_email->setObjectName("lbl_email");  // found by it from outside the dialog
    auto* lbl_logo = new QLabel;
    lbl_logo->setPixmap(logo);
    add(11, lbl_logo, 3, 10, 10);
    add(12, text(strings::ABOUT_LICENCE), 3, 3, 3);

    close_button()->setFocus();
    _finalise();
}

// Any mouse button on the address opens a new message; a failed launch is ignored.
bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _lbl_email && event->type() == QEvent::MouseButtonPress) {
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + _lbl_email->text()));
        // True ends the handling of the press here; events of other kinds or other objects go on
        // to the base class.
        return true;
    }
    return ToplevelDialog::eventFilter(watched, event);
}

}  // namespace orbiscope
