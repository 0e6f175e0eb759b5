// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real App on an offscreen main window, for the display tests.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <memory>

#include "orbiscope/window/app.h"
#include "support/qstring_print.h"

namespace orbiscope::test {

class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<QMainWindow>();
        app = std::make_unique<App>(window.get());
    }
    void TearDown() override {
        app.reset();
        window.reset();
    }

    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<App> app;
};

}  // namespace orbiscope::test
