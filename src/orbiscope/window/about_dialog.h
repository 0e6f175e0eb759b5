// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help, About: the program, its versions and where to get technical support.
#include <nlohmann/json.hpp>

#include "orbiscope/window/toplevel_dialog.h"

class QLabel;

namespace orbiscope {

class AboutDialog : public ToplevelDialog {
    Q_OBJECT
  public:
    // The saved configuration is not used.
    AboutDialog(const DialogPlacement& placement, const nlohmann::ordered_json& config);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* _lbl_email = nullptr;
};

}  // namespace orbiscope
