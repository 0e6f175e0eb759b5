// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/firmware_update_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "orbiscope/acquisition/port_enumerator.h"
#include "orbiscope/acquisition/queued_call.h"
#include "orbiscope/acquisition/thread_order.h"
#include "orbiscope/core/colours.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/core/ui_dialogs.h"
#include "orbiscope/firmware/firmware_package.h"
#include "orbiscope/firmware/firmware_update.h"
#include "orbiscope/firmware/manual_boot_runtime.h"

namespace orbiscope {
namespace {

constexpr int WIDTH = 600;
constexpr int HEIGHT = 500;
constexpr int PADDING = 10;
constexpr int LOG_PADDING = 5;
constexpr int BUTTON_GAP = 5;
// Characters and text lines, not pixels; create_widgets multiplies them by the log font's metrics.
constexpr int LOG_COLUMNS = 70;
constexpr int LOG_LINES = 20;
constexpr int LOG_FONT_SIZE = 10;

// Returns the button it was given, so that a new one can be wrapped where it is created. Without
// auto-default off, Enter typed in the editable port field could press one of the dialog's
// buttons.
QPushButton* no_focus(QPushButton* button) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

void set_text_colour(QWidget* widget, const char* name) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour(name));
    widget->setPalette(palette);
}

// Half the room left on the screen, rounded down (toward minus infinity when there is none).
int centred(int screen, int own) {
    // Integer division would round toward zero: for a screen of 597 and a window of 600, -3 / 2 is
    // -1, while the floor of -1.5 is -2.
    return static_cast<int>(std::floor((screen - own) / 2.0));
}

}  // namespace

FirmwareUpdateDialog::FirmwareUpdateDialog(QWidget* window, UiDialogs& dialogs,
                                           BridgeRuntimeFactory bridge_runtime)
    : QDialog(window), _dialogs(dialogs), _bridge_runtime(std::move(bridge_runtime)) {
    // create_dialog comes first because it fixes the size that the centring below reads. On a 1920
    // by 1080 screen the window lands at (660, 290) from that screen's own corner, which is not
    // (0, 0) on every monitor.
    create_dialog();
    create_widgets();
    const QRect screen_area = screen()->geometry();
    move(screen_area.x() + centred(screen_area.width(), width()),
         screen_area.y() + centred(screen_area.height(), height()));
    show();
}

// The worker's closures hold `this` and log through it, so the thread has to end while the members
// and widgets still exist.
FirmwareUpdateDialog::~FirmwareUpdateDialog() {
    // Only reached with a running worker when the whole window goes; the update ends first.
    if (_worker) wait_for_end(*_worker);
}

void FirmwareUpdateDialog::create_dialog() {
    // The dialog deletes itself once closed, so it must be created with new, and a pointer kept by
    // the creator dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(strings::FW_TITLE);
    setFixedSize(WIDTH, HEIGHT);
    // Set before the constructor calls show(), since a change of modality does not take effect on
    // a window that is already visible.
    setWindowModality(Qt::ApplicationModal);
}

void FirmwareUpdateDialog::create_widgets() {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(PADDING, PADDING, PADDING, PADDING);
    rows->setSpacing(PADDING);

    auto* pick_row = new QHBoxLayout;
    pick_row->setSpacing(PADDING);
    _btn_pick = no_focus(new QPushButton(strings::FW_PICK, this));
    _lbl_file = new QLabel(strings::FW_NO_FILE, this);
    set_text_colour(_lbl_file, "grey");
    pick_row->addWidget(_btn_pick);
    pick_row->addWidget(_lbl_file, 1);
    rows->addLayout(pick_row);

    auto* boot_row = new QHBoxLayout;
    boot_row->setSpacing(PADDING);
    _chk_manual_boot = new QCheckBox(strings::FW_MANUAL_BOOT, this);
    _chk_manual_boot->setFocusPolicy(Qt::NoFocus);
    _chk_manual_boot->setToolTip(strings::FW_MANUAL_BOOT_TIP);
    // Any device can be typed in, a pseudo-terminal too; the list offers what the system has.
    _cmb_tech_port = new QComboBox(this);
    _cmb_tech_port->setEditable(true);
    // Listed once, when the dialog is built; a port plugged in later has to be typed.
    for (const PortRecord& port : SystemPortEnumerator().ports())
        _cmb_tech_port->addItem(port.device);
    _cmb_tech_port->setEnabled(false);
    boot_row->addWidget(_chk_manual_boot);
    boot_row->addWidget(_cmb_tech_port, 1);
    rows->addLayout(boot_row);

    auto* log_frame = new QGroupBox(strings::FW_LOG_FRAME, this);
    auto* log_layout = new QVBoxLayout(log_frame);
    log_layout->setContentsMargins(LOG_PADDING, LOG_PADDING, LOG_PADDING, LOG_PADDING);
    _txt_log = new QPlainTextEdit(log_frame);
    QFont font(QStringLiteral("Consolas"), LOG_FONT_SIZE);
    font.setStyleHint(QFont::Monospace);
    _txt_log->setFont(font);
    QPalette palette = _txt_log->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::white);  // the insertion cursor takes the text colour
    _txt_log->setPalette(palette);
    _txt_log->setWordWrapMode(QTextOption::WordWrap);
    _txt_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _txt_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QFontMetrics metrics(font);
    _txt_log->resize(metrics.averageCharWidth() * LOG_COLUMNS, metrics.lineSpacing() * LOG_LINES);
    log_layout->addWidget(_txt_log);
    rows->addWidget(log_frame, 1);

    auto* button_row = new QHBoxLayout;
    button_row->setSpacing(BUTTON_GAP);
    _btn_cancel = no_focus(new QPushButton(strings::FW_CANCEL, this));
    _btn_ok = no_focus(new QPushButton(strings::FW_OK, this));
    // Stays off until the first update ends, when _update_finished enables all three buttons; a
    // package that is refused does not enable it.
    _btn_ok->setEnabled(false);
    button_row->addStretch(1);
    button_row->addWidget(_btn_cancel);
    button_row->addWidget(_btn_ok);
    rows->addLayout(button_row);

    // The names by which the widgets are found from outside the dialog.
    _btn_pick->setObjectName("btn_pick");
    _lbl_file->setObjectName("lbl_file");
    _chk_manual_boot->setObjectName("chk_manual_boot");
    _cmb_tech_port->setObjectName("cmb_tech_port");
    _txt_log->setObjectName("txt_log");
    _btn_cancel->setObjectName("btn_cancel");
    _btn_ok->setObjectName("btn_ok");
    connect(_btn_pick, &QPushButton::clicked, this, &FirmwareUpdateDialog::pick_firmware_zip);
    connect(_chk_manual_boot, &QCheckBox::toggled, _cmb_tech_port, &QComboBox::setEnabled);
    // Both closing buttons go to the overrides below, so each passes through refuse_close before
    // the dialog may end.
    connect(_btn_cancel, &QPushButton::clicked, this, &FirmwareUpdateDialog::reject);
    connect(_btn_ok, &QPushButton::clicked, this, &FirmwareUpdateDialog::accept);
}

// The text is trimmed on the calling thread and captured by value, because the caller's string may
// be gone when the queued call runs.
void FirmwareUpdateDialog::log(const std::string& message, bool rewrite, bool strip) {
    const std::string text = strip ? strip_blanks(message) : message;
    // Queued even on the GUI thread, so that every change keeps its place behind the worker's.
    post_call(*this, [this, text, rewrite] { _apply_log(text, rewrite); });
}

// Runs only through the calls queued by log(). The whole text is taken out, changed and put back,
// so the cost of a message grows with the log. Replacing the text sends the cursor back to the
// start, hence the move to the end afterwards.
void FirmwareUpdateDialog::_apply_log(const std::string& message, bool rewrite) {
    std::string text = _txt_log->toPlainText().toStdString();
    append_to_log(text, message, rewrite, false);
    _txt_log->setPlainText(QString::fromStdString(text));
    _txt_log->moveCursor(QTextCursor::End);
    _txt_log->ensureCursorVisible();
    _txt_log->repaint();
}

void FirmwareUpdateDialog::pick_firmware_zip() {
    // Off while the file box is open, so that a second pick cannot begin. Every early return below
    // has to enable it again; on the path that starts an update, _update_finished does so.
    _btn_pick->setEnabled(false);
    const auto path = _dialogs.open_file(this, strings::FW_PICK_TITLE, QString(),
                                         {{strings::FW_FILTER_ZIP, QStringLiteral("*.zip")},
                                          {strings::FW_FILTER_ALL, QStringLiteral("*.*")}});
    if (!path) {
        _btn_pick->setEnabled(true);
        return;
    }
    const QString name = QFileInfo(*path).fileName();
    _lbl_file->setText(name);
    set_text_colour(_lbl_file, "black");
    // Runs on the GUI thread, so the window does not respond until the whole archive is read. The
    // path is converted to the system's file name encoding, whereas the name logged below is
    // UTF-8.
    const PackageCheck package = check_firmware_zip(QFile::encodeName(*path).toStdString());
    if (!package.valid) {
        log(update_text::INVALID_PACKAGE, false, false);
        _btn_pick->setEnabled(true);
        return;
    }
    // Trimmed the same way as in _runtime_for_update, so a field holding only blanks counts as no
    // port and the update does not start.
    if (_chk_manual_boot->isChecked() && _cmb_tech_port->currentText().trimmed().isEmpty()) {
        log(update_text::NO_TECH_PORT, false, false);
        _btn_pick->setEnabled(true);
        return;
    }
    log(update_text::CHOSEN_FILE + name.toStdString());
    // The version text comes from the archive, so its control characters are escaped before it
    // enters the log.
    log(package.version.empty()
            ? update_text::NO_VERSION
            : update_text::PACKAGE_VERSION + with_controls_escaped(package.version));
    start_firmware_update(package.package);
}

void FirmwareUpdateDialog::start_firmware_update(std::shared_ptr<const Resources> package) {
    // The buttons and the flag change before the thread starts, so refuse_close already holds the
    // window when the worker begins.
    _set_buttons_enabled(false);
    _updating = true;
    if (_worker) wait_for_end(*_worker);  // the last update's thread, already at its end
    // _runtime_for_update() is evaluated here, on the GUI thread, because it reads widgets; only
    // the factory it returns is called on the worker. The captured shared pointer keeps the images
    // alive for the whole run.
    _worker.reset(QThread::create([this, package, make_runtime = _runtime_for_update()] {
        const LogMethod logging = [this](const std::string& text, bool rewrite, bool strip) {
            log(text, rewrite, strip);
        };
        try {
            const auto runtime = make_runtime();
            // The result is dropped: success or failure reaches the user through the log lines
            // alone, and update_finished() carries neither.
            update_firmware(package, logging, *runtime);
        } catch (const std::exception& error) {
            // Reached when the bridge cannot be made, since update_firmware logs its own standard
            // exceptions. One that escaped the thread's function would end the program.
            logging(std::string(update_text::ERROR_PREFIX) + error.what(), false, false);
        }
        // Posted after the last log line, by the same queue, so the buttons come back only once
        // the log is complete.
        post_call(*this, [this] { _update_finished(); });
        thread_work_done();
    }));
    _worker->start();
}

BridgeRuntimeFactory FirmwareUpdateDialog::_runtime_for_update() {
    if (!_chk_manual_boot->isChecked()) return _bridge_runtime;
    const std::string port =
        QFile::encodeName(_cmb_tech_port->currentText().trimmed()).toStdString();
    // The port is captured as a string, so the worker does not touch the combo box.
    return [this, port]() -> std::unique_ptr<Cp210xRuntime> {
        return std::make_unique<ManualBootRuntime>(
            port, [this](const std::string& text, bool rewrite, bool strip) {
                log(text, rewrite, strip);
            });
    };
}

// The flag is cleared before the signal goes out, so a slot connected to it can close the dialog
// without being refused. The thread object is kept until the next update or the destructor waits
// for it.
void FirmwareUpdateDialog::_update_finished() {
    _updating = false;
    _set_buttons_enabled(true);
    emit update_finished();
}

void FirmwareUpdateDialog::_set_buttons_enabled(bool enabled) {
    for (QPushButton* button : {_btn_pick, _btn_ok, _btn_cancel}) button->setEnabled(enabled);
    // The way the board is booted stays as it is while an update runs.
    _chk_manual_boot->setEnabled(enabled);
    // The port field needs both conditions: enabling it with the buttons alone would open it while
    // the manual boot box is unticked.
    _cmb_tech_port->setEnabled(enabled && _chk_manual_boot->isChecked());
}

// True means the close is refused. It stays true even when the update ends while the question is
// on screen, so the user has to close the window again.
bool FirmwareUpdateDialog::refuse_close() {
    if (!_updating) return false;
    // Whichever button the user presses, the update goes on and the window stays.
    _dialogs.question_ok_cancel(this, strings::FW_EXIT_TITLE, strings::FW_STILL_RUNNING);
    return true;
}

void FirmwareUpdateDialog::accept() {
    if (!refuse_close()) QDialog::accept();
}

void FirmwareUpdateDialog::reject() {
    if (!refuse_close()) QDialog::reject();
}

}  // namespace orbiscope
