// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Base of the seven widget frames of the main window and the hooks the App drives them through.
// A frame declares which hooks it offers; the App's refresh and clear loops call only those.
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
    enum Hook : unsigned {
        NO_HOOKS = 0,
        INIT_FRAME = 1,    // init_frame(): draws a background
        UPDATE_FRAME = 2,  // update_frame(): redraws from the status record
        UPDATE_ROWS = 4,   // update_frame(rows): the console, fed the gathered rows
        CLEAR = 8,         // clear(): blanks the frame
    };

    // A grooved frame, border width 2, on the main window's grid.
    explicit DisplayFrame(unsigned hooks);

    bool offers(Hook hook) const { return (_hooks & hook) != 0; }

    virtual void init_frame() {}
    virtual void update_frame() {}
    virtual void update_frame(const ConsoleRows& rows) { (void)rows; }
    virtual void clear() {}

  private:
    unsigned _hooks;
};

}  // namespace orbiscope
