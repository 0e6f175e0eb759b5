// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point for tests that need Qt's event loop but no widgets: a QCoreApplication and a
// HOME of its own, so no test reads or writes the developer's real files.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QtGlobal>

#include "support/test_home.h"

int main(int argc, char** argv) {
    qputenv("HOME", orbiscope::testing::test_home().toLocal8Bit());
    QCoreApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
