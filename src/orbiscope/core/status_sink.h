// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a frame reports an outcome: the two fields of the window's status bar.
#include <QString>

#include "orbiscope/core/globals.h"

namespace orbiscope {

class StatusSink {
  public:
    virtual ~StatusSink() = default;
    // Called on the GUI thread, as every frame that reports is.
    virtual void set_status(const QString& message, const QString& color = OKCOL) = 0;
    virtual void set_connection(const QString& message, const QString& color = OKCOL) = 0;
    // Clears the message field if it still shows `message`: the message stopped being true.
    virtual void withdraw_status(const QString& message) = 0;
};

}  // namespace orbiscope
