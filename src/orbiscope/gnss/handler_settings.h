// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one setting the message handlers read, through the application's settings store.
namespace orbiscope {

class HandlerSettings {
  public:
    virtual ~HandlerSettings() = default;
    // Setting unusedsat_b: keep satellites that are not used in the solution.
    virtual bool show_unused_satellites() const = 0;
};

}  // namespace orbiscope
