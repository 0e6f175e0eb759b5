// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point for everything that needs Qt: an offscreen QApplication and a HOME of its own,
// so no test reads or writes the developer's real settings file.
#include <gmock/gmock.h>

#include <QApplication>
#include <QtGlobal>

#include "support/test_home.h"

int main(int argc, char** argv) {
    qputenv("HOME", orbiscope::testing::test_home().toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
