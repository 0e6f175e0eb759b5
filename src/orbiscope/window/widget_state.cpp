// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/widget_state.h"

#include <stdexcept>

#include "orbiscope/core/globals.h"
#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/displays/console_frame.h"
#include "orbiscope/displays/graphview_frame.h"
#include "orbiscope/displays/scatter_frame.h"
#include "orbiscope/displays/skyview_frame.h"
#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/window/app.h"
#include "orbiscope/window/status_frame.h"

namespace orbiscope {

namespace {

// A frame carries the name of the App field that keeps it: that is how it is found under the
// main window.
template <class F>
F* named(F* frame, const char* name) {
    // Returning the frame in its own type lets one expression name it, store it in the App's typed
    // field and hand it on as a DisplayFrame.
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

}  // namespace

// Only recipes are laid down here: no frame exists until an entry's make is called with the App.
// The other callbacks reach the frame through the App field that make fills, so make has to run
// before them.
WidgetState::WidgetState() {
    // Setting col is what keeps an entry out of the flowed layout.
    const auto fixed = [](QString name, bool menu, auto make, int col, int row, int colspan,
                          int rowspan, Qt::Alignment sticky = {}) {
        WidgetEntry e;
        e.name = std::move(name);
        e.default_visible = true;
        e.menu = menu;
        e.make = make;
        e.col = col;
        e.row = row;
        e.colspan = colspan;
        e.rowspan = rowspan;
        e.sticky = sticky;
        return e;
    };
    // Leaves col and row unset, which makes the entry dynamic, and menu at its default, so these
    // widgets can be shown and hidden from the View menu.
    const auto dynamic = [](QString name, auto make, int colspan = 1) {
        WidgetEntry e;
        e.name = std::move(name);
        e.default_visible = true;
        e.make = make;
        e.colspan = colspan;
        return e;
    };
    // The numbers at the end are column, row, column span and row span: the banner takes columns 0
    // to 5 of row 0.
    WidgetEntry banner = fixed(
        WDGBANNER, false,
        [](App& a) {
            return a.frm_banner = named(new BannerFrame(a.fonts, a.configuration, a.gnss_status,
                                                        a.session, a.monotonic_clock),
                                        "frm_banner");
        },
        0, 0, 6, 1);
    banner.refresh = [](App& a, ConsoleRows&) { a.frm_banner->update_frame(); };
    banner.clear = [](App& a) { a.frm_banner->clear(); };

    // Column 5, rows 1 to 4: between the banner in row 0 and the status bar in row 5. The App's
    // dialogs and port enumerator must exist before this make runs, as both are dereferenced.
    WidgetEntry settings = fixed(
        WDGSETTINGS, true,
        [](App& a) {
            return a.frm_settings = named(
                       new SettingsFrame(a.fonts, a.configuration, a.session, a, a.file_handler,
                                         *a.dialogs, *a.port_enumerator, a.bridge_runtime),
                       "frm_settings");
        },
        5, 1, 1, 4);

    // Like the settings, this entry has no init, refresh or clear. Calling an empty std::function
    // throws, so each must be tested before use.
    WidgetEntry status = fixed(
        WDGSTATUS, false,
        [](App& a) { return a.frm_status = named(new StatusFrame(a.fonts), "frm_status"); }, 0, 5,
        6, 1, Qt::AlignBottom);

    WidgetEntry sky = dynamic(WDGSKYVIEW, [](App& a) {
        return a.frm_satview = named(new SkyviewFrame(a.fonts, a.configuration, a.gnss_status,
                                                      a.session, a.satellite_clock.reader()),
                                     "frm_satview");
    });
    sky.init = [](App& a) { a.frm_satview->init_frame(); };
    sky.refresh = [](App& a, ConsoleRows&) { a.frm_satview->update_frame(); };
    // The same call as a refresh: what is left on show depends on the data the frame reads at that
    // moment.
    sky.clear = [](App& a) { a.frm_satview->update_frame(); };

    WidgetEntry levels = dynamic(WDGLEVELS, [](App& a) {
        return a.frm_graphview = named(new GraphviewFrame(a.fonts, a.configuration, a.gnss_status,
                                                          a.session, a.satellite_clock.reader()),
                                       "frm_graphview");
    });
    levels.init = [](App& a) { a.frm_graphview->init_frame(); };
    levels.refresh = [](App& a, ConsoleRows&) { a.frm_graphview->update_frame(); };
    // Repeats the order of a fresh start, first the background, then the data.
    levels.clear = [](App& a) {
        a.frm_graphview->init_frame();
        a.frm_graphview->update_frame();
    };

    WidgetEntry scatter = dynamic(WDGSCATTER, [](App& a) {
        return a.frm_scatterview =
                   named(new ScatterViewFrame(a.fonts, a.configuration, a.gnss_status),
                         "frm_scatterview");
    });
    scatter.refresh = [](App& a, ConsoleRows&) { a.frm_scatterview->update_frame(); };
    scatter.clear = [](App& a) {
        a.frm_scatterview->clear();
        a.frm_scatterview->update_frame();
    };

    WidgetEntry console = dynamic(
        WDGCONSOLE,
        [](App& a) {
            return a.frm_console =
                       named(new ConsoleFrame(a.configuration, a, a.session), "frm_console");
        },
        MAXCOLSPAN);
    // The rows are the caller's own, passed by reference. They are emptied after the console has
    // taken them, so that none is handed over twice; when this callback is not run, they stay with
    // the caller. The other refresh callbacks leave them alone.
    console.refresh = [](App& a, ConsoleRows& rows) {
        a.frm_console->update_frame(rows);
        rows.clear();
    };
    console.clear = [](App& a) { a.frm_console->clear(); };

    // A new widget's place in this list matters, as the registry's order is taken from it.
    state = {std::move(banner), std::move(settings), std::move(status), std::move(sky),
             std::move(levels), std::move(scatter),  std::move(console)};
}

// The first match wins, so a duplicate name would hide the later entry. The reference points into
// the public vector: adding or removing entries can invalidate it.
WidgetEntry& WidgetState::entry(const QString& name) {
    for (auto& e : state)
        if (e.name == name) return e;
    throw std::out_of_range("no widget named " + name.toStdString());
}

const WidgetEntry& WidgetState::entry(const QString& name) const {
    // Shares one search between both overloads; the search changes nothing, and the result is
    // const again on return.
    return const_cast<WidgetState*>(this)->entry(name);
}

}  // namespace orbiscope
