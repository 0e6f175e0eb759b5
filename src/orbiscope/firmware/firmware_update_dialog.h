// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modal window in which the user picks a firmware package and watches it being written into
// the receiver: a pick button with the package's name, the choice of a hand-set boot pin with the
// technical port, the update log, and "Отмена" and "OK".
// Picking a valid package starts the update at once on a worker thread; the window cannot be
// closed, nor the program quit, while that thread runs.
#include <QDialog>
#include <QString>
#include <memory>
#include <string>

#include "orbiscope/firmware/bridge_runtime.h"
#include "orbiscope/firmware/firmware_package.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QThread;

namespace orbiscope {

class UiDialogs;

class FirmwareUpdateDialog : public QDialog {
    Q_OBJECT
  public:
    // Builds and shows the dialog over `window`; returns at once. The file and question boxes
    // come from `dialogs`, the bridge from `bridge_runtime`.
    FirmwareUpdateDialog(QWidget* window, UiDialogs& dialogs, BridgeRuntimeFactory bridge_runtime);
    ~FirmwareUpdateDialog() override;

    // The logging operation handed to the flashing run; callable from any thread. The changes are
    // made on the GUI thread in the order of the calls.
    void log(const std::string& message, bool rewrite = false, bool strip = true);

    // True while an update runs; then the user is told so and nothing closes.
    bool refuse_close();
    bool updating() const { return _updating; }

  signals:
    // An update has ended, well or not; the buttons are enabled again.
    void update_finished();

  public slots:
    void pick_firmware_zip();
    void accept() override;
    // "Отмена", Escape and the window's close request.
    void reject() override;

  private:
    void create_dialog();
    void create_widgets();
    // The package as the check read it: the run takes its images from memory.
    void start_firmware_update(std::shared_ptr<const Resources> package);
    // On the GUI thread, once the worker is done.
    void _update_finished();
    void _apply_log(const std::string& message, bool rewrite);
    void _set_buttons_enabled(bool enabled);
    // The bridge of this update: the platform's, or for a hand-set boot pin the given port with
    // the GPIO steps only logged.
    BridgeRuntimeFactory _runtime_for_update();

    QPushButton* _btn_pick = nullptr;
    QLabel* _lbl_file = nullptr;
    QCheckBox* _chk_manual_boot = nullptr;
    QComboBox* _cmb_tech_port = nullptr;
    QPlainTextEdit* _txt_log = nullptr;
    QPushButton* _btn_cancel = nullptr;
    QPushButton* _btn_ok = nullptr;

    UiDialogs& _dialogs;
    BridgeRuntimeFactory _bridge_runtime;
    std::unique_ptr<QThread> _worker;
    bool _updating = false;
};

}  // namespace orbiscope
