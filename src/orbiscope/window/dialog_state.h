// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registry of the program's dialogs, so that each is open at most once at a time.
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

namespace orbiscope {

class App;
class ToplevelDialog;
struct DialogPlacement;

struct DialogEntry {
    // Builds the dialog from what the App offers, placed as given, with its saved configuration
    // (the settings map or empty).
    std::function<ToplevelDialog*(App&, const DialogPlacement&, const nlohmann::ordered_json&)>
        make;
    QPointer<ToplevelDialog> dlg;  // the open dialog, null while closed
    bool cfg = false;              // hand the dialog the settings map
    bool resize = false;           // the user may resize the window
    QSize size;                    // of a resizable window when last closed; invalid before
};

class DialogState {
  public:
    DialogState();
    std::map<QString, DialogEntry> state;
};

}  // namespace orbiscope
