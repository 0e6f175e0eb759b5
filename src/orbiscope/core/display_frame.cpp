// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/display_frame.h"

namespace orbiscope {

// Gives every derived frame the same sunken panel border.
DisplayFrame::DisplayFrame() {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
}

}  // namespace orbiscope
