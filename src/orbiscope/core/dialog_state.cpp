#include "orbiscope/core/dialog_state.h"

#include "orbiscope/core/about_dialog.h"
#include "orbiscope/core/globals.h"

namespace orbiscope {

DialogState::DialogState() {
    state[DLGTABOUT] =
        DialogEntry{[](App& app, const nlohmann::ordered_json& config) -> ToplevelDialog* {
                        return new AboutDialog(app, config);
                    },
                    nullptr, false, false};
}

}  // namespace orbiscope
