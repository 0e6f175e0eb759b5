#include "orbiscope/core/display_frame.h"

namespace orbiscope {

DisplayFrame::DisplayFrame(App& app, unsigned hooks) : _app(app), _hooks(hooks) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
}

}  // namespace orbiscope
