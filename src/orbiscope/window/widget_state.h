// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registry of the main window's seven widgets: their order (building, layout, refresh, View
// menu, settings keys), their frames, their visibility and where they sit on the grid.
#include <QString>
#include <Qt>
#include <functional>
#include <optional>
#include <vector>

namespace orbiscope {

class App;
class DisplayFrame;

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
    // Hooks called, in order and where offered, when the displays are cleared.
    std::vector<unsigned> clear_steps;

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
