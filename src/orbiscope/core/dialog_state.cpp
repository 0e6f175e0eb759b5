/*
 * Fills the table of dialogs, giving each tag a function that builds its dialog when called, so
 * constructing the state creates no dialog.
 */
#include "orbiscope/core/dialog_state.h"

#include "orbiscope/core/about_dialog.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/stream_statistics_dialog.h"

namespace orbiscope {

DialogState::DialogState() {
    // The lambda spells out the base pointer as its return type, since it would otherwise return
    // AboutDialog*.
    state[DLGTABOUT] =
        DialogEntry{[](App& app, const nlohmann::ordered_json& config) -> ToplevelDialog* {
                        return new AboutDialog(app, config);
                    },
                    nullptr, false, false};
    state[DLGTSTATS] =
        DialogEntry{[](App& app, const nlohmann::ordered_json& config) -> ToplevelDialog* {
                        return new StreamStatisticsDialog(app, config);
                    },
                    nullptr, false, true};
}

}  // namespace orbiscope
