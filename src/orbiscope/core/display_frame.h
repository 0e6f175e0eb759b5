// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Base of the seven widget frames of the main window: their look. What the App calls on each
// frame is in the widget registry.
#include <QFrame>
#include <utility>
#include <vector>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

// Messages gathered for the console between two refreshes: (raw bytes, parsed message).
using ConsoleRows = std::vector<std::pair<Bytes, MessagePtr>>;

class DisplayFrame : public QFrame {
    Q_OBJECT
  public:
    // A grooved frame, border width 2, on the main window's grid.
    DisplayFrame();
};

}  // namespace orbiscope
