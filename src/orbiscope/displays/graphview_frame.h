#pragma once
// The signal-level graph.
#include "orbiscope/core/display_frame.h"

namespace orbiscope {

class GraphviewFrame : public DisplayFrame {
    Q_OBJECT
  public:
    explicit GraphviewFrame(App& app) : DisplayFrame(app, NO_HOOKS) { setMinimumSize(250, 250); }
};

}  // namespace orbiscope
