#pragma once
// The status record as one line of JSON: what `orbiscope-decode --status` prints per message.
#include <string>

#include "orbiscope/gnss/gnss_status.h"

namespace orbiscope::decode {

// utc as "HH:MM:SS.ffffff", empty values as null, the satellites as a list in key order (system,
// number, elevation, azimuth, snr, used). The satellites' update times are left out: they are the
// decoding machine's clock, not the recording's.
std::string status_json(const GNSSStatus& status);

}  // namespace orbiscope::decode
