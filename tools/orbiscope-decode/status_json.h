// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status record as one line of JSON: what `orbiscope-decode --status` prints per epoch or per
// message. Written straight into a reused buffer, as the decoder writes millions of them.
#include <string>
#include <vector>

#include "orbiscope/gnss/gnss_status.h"

namespace orbiscope::decode {

class StatusJson {
  public:
    // utc as "HH:MM:SS.ffffff", empty values as null, numbers in their shortest round-trip form,
    // the satellites as a list ordered by system and number (system, number, elevation, azimuth,
    // snr, used). The satellites' update times are left out: they are the handlers' clock, not
    // data. The text, without a line end, stays valid until the next call.
    const std::string& line(const GNSSStatus& status);

  private:
    std::string _line;
    std::vector<const SatelliteEntry*> _satellites;
};

}  // namespace orbiscope::decode
