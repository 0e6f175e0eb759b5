// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registry of the main window's seven widgets: their order (building, layout, refresh, View
// menu, settings keys), their frames, their visibility and where they sit on the grid.
#include <QString>
#include <Qt>
#include <functional>
#include <optional>
#include <vector>

#include "orbiscope/core/display_frame.h"

namespace orbiscope {

class App;

struct WidgetEntry {
    QString name;
    bool default_visible = false;  // what "Reset Layout" restores
    bool menu = true;              // has a show/hide entry in the View menu
    // Builds the frame and stores it in the App field that names it (also its object name).
    std::function<DisplayFrame*(App&)> make;
    DisplayFrame* frame = nullptr;
    bool visible = true;
    // Sides the frame sticks to; empty means all four.
    Qt::Alignment sticky = {};
    // A widget without a fixed column is dynamic: the layout flows it into place.
    std::optional<int> col;
    std::optional<int> row;
    int colspan = 1;
    int rowspan = 1;
    // What the App does with the frame, each empty where the frame has nothing to do: draw its
    // background once it is built; redraw it from the status record (taking the console rows
    // gathered since the last time, if it shows them); start it afresh, shown or hidden.
    std::function<void(App&)> init;
    std::function<void(App&, ConsoleRows&)> refresh;
    std::function<void(App&)> clear;

    bool dynamic() const { return !col.has_value(); }
};

class WidgetState {
  public:
    WidgetState();

    std::vector<WidgetEntry> state;

    // The entry of a registered name; an unknown name is a programming error (throws).
    WidgetEntry& entry(const QString& name);
    const WidgetEntry& entry(const QString& name) const;
    bool is_visible(const QString& name) const { return entry(name).visible; }
};

}  // namespace orbiscope
