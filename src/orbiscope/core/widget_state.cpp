/*
 * Builds the table of the main window's widgets and finds entries in it by name. The constructor
 * fills `state` with three entries that have a set grid place and four that have none. Each entry
 * carries a factory that creates its frame and stores the pointer in the App, so no frame exists
 * until that factory is called. The constructor also uses the lookup to complete the banner's
 * entry.
 */
#include "orbiscope/core/widget_state.h"

#include <stdexcept>

#include "orbiscope/core/app.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/status_frame.h"
#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/displays/console_frame.h"
#include "orbiscope/displays/graphview_frame.h"
#include "orbiscope/displays/scatter_frame.h"
#include "orbiscope/displays/skyview_frame.h"
#include "orbiscope/panels/settings_frame.h"

namespace orbiscope {

WidgetState::WidgetState() {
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
    const auto dynamic = [](QString name, auto make, std::vector<unsigned> clear_steps,
                            int colspan = 1) {
        WidgetEntry e;
        e.name = std::move(name);
        e.default_visible = true;
        e.make = make;
        e.colspan = colspan;
        e.clear_steps = std::move(clear_steps);
        return e;
    };
    using H = DisplayFrame::Hook;
    // The fixed frames take row 0 (banner), row 5 (status) and column 5 of rows 1 to 4 (settings),
    // which leaves columns 0 to 4 of rows 1 to 4 uncovered.
    state = {
        fixed(
            WDGBANNER, false, [](App& a) { return a.frm_banner = new BannerFrame(a); }, 0, 0, 6, 1),
        fixed(
            WDGSETTINGS, true, [](App& a) { return a.frm_settings = new SettingsFrame(a); }, 5, 1,
            1, 4),
        fixed(
            WDGSTATUS, false, [](App& a) { return a.frm_status = new StatusFrame(a); }, 0, 5, 6, 1,
            Qt::AlignBottom),
        dynamic(WDGSKYVIEW, [](App& a) { return a.frm_satview = new SkyviewFrame(a); },
                {H::UPDATE_FRAME}),
        dynamic(WDGLEVELS, [](App& a) { return a.frm_graphview = new GraphviewFrame(a); },
                {H::INIT_FRAME, H::UPDATE_FRAME}),
        dynamic(WDGSCATTER, [](App& a) { return a.frm_scatterview = new ScatterViewFrame(a); },
                {H::CLEAR, H::UPDATE_FRAME}),
        dynamic(
            WDGCONSOLE, [](App& a) { return a.frm_console = new ConsoleFrame(a); }, {H::CLEAR},
            MAXCOLSPAN),
    };
    // fixed() takes no clear steps, so the banner's are added here. This has to follow the
    // assignment of `state`, as the lookup throws on an empty table.
    entry(WDGBANNER).clear_steps = {H::UPDATE_FRAME};
}

// Returns a reference into `state`, so a change made through it changes the table. The first match
// wins.
WidgetEntry& WidgetState::entry(const QString& name) {
    for (auto& e : state)
        if (e.name == name) return e;
    throw std::out_of_range("no widget named " + name.toStdString());
}

const WidgetEntry& WidgetState::entry(const QString& name) const {
    // Casting const away lets both overloads share one search, which itself writes nothing.
    return const_cast<WidgetState*>(this)->entry(name);
}

}  // namespace orbiscope
