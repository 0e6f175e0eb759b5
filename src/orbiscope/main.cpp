// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point: the main window, the App on it, the event loop until the window is destroyed.
#include <QApplication>
#include <QMainWindow>

#include "orbiscope/window/app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Wayland desktops find the window's icon and name through the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.keltara.orbiscope"));
    auto* appmaster = new QMainWindow;
    QObject::connect(appmaster, &QObject::destroyed, &application, &QCoreApplication::quit);
    (new orbiscope::App(appmaster))->show_window();  // owned by the window
    application.exec();
    return 0;
}
