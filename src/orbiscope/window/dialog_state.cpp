// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/dialog_state.h"

#include "orbiscope/core/globals.h"
#include "orbiscope/window/about_dialog.h"
#include "orbiscope/window/app.h"
#include "orbiscope/window/charts_dialog.h"
#include "orbiscope/window/stream_statistics_dialog.h"

namespace orbiscope {

// Fills the registry with one entry per dialog, keyed by the dialog's name constant, each holding
// a function that builds the dialog on demand from the App's objects.
DialogState::DialogState() {
    // The initialisers follow the field order of DialogEntry: make, dlg, cfg, resize, size. The
    // two booleans are easily swapped without a compile error; here both are false, so the window
    // has a fixed size.
    state[DLGTABOUT] = DialogEntry{[](App&, const DialogPlacement& placement,
                                      const nlohmann::ordered_json& config) -> ToplevelDialog* {
                                       return new AboutDialog(placement, config);
                                   },
                                   nullptr,
                                   false,
                                   false,
                                   {}};
    // Resizable, unlike the About dialog, and without the settings map.
    state[DLGTSTATS] =
        DialogEntry{[](App& app, const DialogPlacement& placement,
                       const nlohmann::ordered_json& config) -> ToplevelDialog* {
                        return new StreamStatisticsDialog(placement, config, app.session,
                                                          app.configuration, app.clock);
                    },
                    nullptr,
                    false,
                    true,
                    {}};
    // The reference is passed as a function, so the charts can ask for the App's current value
    // instead of keeping the one from when the dialog opened. It captures the App by reference, so
    // the App must outlive the dialog.
    state[DLGTCHARTS] = DialogEntry{[](App& app, const DialogPlacement& placement,
                                       const nlohmann::ordered_json& config) -> ToplevelDialog* {
                                        return new ChartsDialog(
                                            placement, config, app.chart_history,
                                            [&app] { return app.chart_reference(); }, *app.dialogs,
                                            app.monotonic_clock);
                                    },
                                    nullptr,
                                    false,
                                    true,
                                    {}};
}

}  // namespace orbiscope
