// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point for everything that needs Qt: an offscreen QApplication and a HOME of its own,
// so no test reads or writes the developer's real settings file.
#include <gmock/gmock.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
