#pragma once
// The position scatter plot.
#include "orbiscope/core/display_frame.h"

namespace orbiscope {

class ScatterViewFrame : public DisplayFrame {
    Q_OBJECT
  public:
    explicit ScatterViewFrame(App& app) : DisplayFrame(app, NO_HOOKS) { setMinimumSize(250, 250); }
};

}  // namespace orbiscope
