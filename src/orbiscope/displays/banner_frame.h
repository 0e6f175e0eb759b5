#pragma once
// The banner of the main values at the top of the window.
#include "orbiscope/core/display_frame.h"

namespace orbiscope {

class BannerFrame : public DisplayFrame {
    Q_OBJECT
  public:
    explicit BannerFrame(App& app) : DisplayFrame(app, NO_HOOKS) { setMinimumSize(600, 80); }

    // Shows the connection state's icon.
    void update_conn_status(int status) { (void)status; }
};

}  // namespace orbiscope
