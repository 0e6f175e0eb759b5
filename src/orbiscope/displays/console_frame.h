#pragma once
// The console of incoming messages.
#include "orbiscope/core/display_frame.h"

namespace orbiscope {

class ConsoleFrame : public DisplayFrame {
    Q_OBJECT
  public:
    explicit ConsoleFrame(App& app) : DisplayFrame(app, NO_HOOKS) { setMinimumSize(600, 200); }
};

}  // namespace orbiscope
