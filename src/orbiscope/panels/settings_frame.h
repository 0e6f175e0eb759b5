#pragma once
// The settings panel at the right of the window.
#include "orbiscope/core/display_frame.h"

namespace orbiscope {

class SettingsFrame : public DisplayFrame {
    Q_OBJECT
  public:
    explicit SettingsFrame(App& app) : DisplayFrame(app, NO_HOOKS) { setMinimumSize(250, 400); }

    // Enables the controls that fit the connection state.
    void enable_controls(int status) { (void)status; }
};

}  // namespace orbiscope
