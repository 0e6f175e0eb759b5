// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the pictures of the Charts window: the real App replays a recording at ten times its pace
// to the end, then each tab of View, Charts is written as OUTPUT-N.png.
// Usage: charts_screenshot RECORDING OUTPUT
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <cstdio>

#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/window/app.h"
#include "orbiscope/window/charts_dialog.h"

namespace {

// The file dialog answers with the recording; nothing else is asked.
class RecordingPicker : public orbiscope::QtUiDialogs {
  public:
    explicit RecordingPicker(QString path) : _path(std::move(path)) {}
    std::optional<QString> open_file(QWidget*, const QString&, const QString&,
                                     const orbiscope::FileFilters&) override {
        return _path;
    }

  private:
    QString _path;
};

constexpr int TEN_TIMES = 4;  // the replay bar's entry for 10x

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: charts_screenshot RECORDING OUTPUT\n");
        return 2;
    }
    QApplication application(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QPointer<QMainWindow> window = new QMainWindow;
    orbiscope::AppOptions options;
    options.dialogs = std::make_shared<RecordingPicker>(QString::fromLocal8Bit(argv[1]));
    auto* app = new orbiscope::App(window, options);
    window->show();
    auto* settings = window->findChild<orbiscope::SettingsFrame*>("frm_settings");
    settings->findChild<QComboBox*>("spn_speed")->setCurrentIndex(TEN_TIMES);
    app->start_dialog(orbiscope::DLGTCHARTS);
    auto* charts = qobject_cast<orbiscope::ChartsDialog*>(
        app->dialog_state.state.at(orbiscope::DLGTCHARTS).dlg);
    charts->resize(1200, 720);
    int status = 1;
    QObject::connect(&app->session, &orbiscope::ReceiverSession::stream_ended, [&] {
        status = 0;
        for (int tab = 0; tab < charts->tabs()->count(); ++tab) {
            charts->tabs()->setCurrentIndex(tab);
            charts->redraw();
            QApplication::processEvents();
            const QString path = QStringLiteral("%1-%2.png").arg(output).arg(tab + 1);
            if (!charts->grab().save(path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                status = 1;
            }
        }
        application.quit();
    });
    settings->findChild<QToolButton*>("btn_connect_file")->click();
    application.exec();
    delete window.data();
    return status;
}
