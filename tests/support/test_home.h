// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The temporary folder a test program uses as the user's home, made on first use and removed
// when the program ends. Windows finds the home folder through the user's account, not through
// HOME, so what must not touch the real one (the settings file) gets its path from here.
#include <QString>
#include <QTemporaryDir>

namespace orbiscope::testing {

inline QString test_home() {
    static const QTemporaryDir home;
    return home.path();
}

}  // namespace orbiscope::testing
