#pragma once
// The satellite sky view.
#include "orbiscope/core/display_frame.h"

namespace orbiscope {

class SkyviewFrame : public DisplayFrame {
    Q_OBJECT
  public:
    explicit SkyviewFrame(App& app) : DisplayFrame(app, NO_HOOKS) { setMinimumSize(250, 250); }
};

}  // namespace orbiscope
