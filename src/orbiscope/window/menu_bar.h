// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menu bar: File (settings files, exit), View (show or hide each widget, reset
// the layout, the stream statistics, the charts) and Help (About).
#include <QMenuBar>

class QMenu;

namespace orbiscope {

class App;

class MenuBar : public QMenuBar {
    Q_OBJECT
  public:
    MenuBar(App& app, QWidget* parent);

    // Its show/hide entries come first, in registry order; the layout sets their labels.
    QMenu* view_menu;
};

// The label with an underlined letter (Qt's '&' marker) at the given index.
QString underlined(const QString& label, int index);

}  // namespace orbiscope
