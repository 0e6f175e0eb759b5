// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where one NMEA epoch ends and the next begins. A receiver sends each epoch's sentences as one
// burst: the time of day moving on starts a new epoch, and so does a sentence that comes once an
// epoch (RMC, GGA, GLL, GNS, VTG, ZDA) coming again from the same talker, which also finds the
// epochs of a receiver that has no time yet.
#include <cstdint>
#include <optional>

#include "orbiscope/protocol/geodesy.h"
#include "orbiscope/protocol/nmea_message.h"

namespace orbiscope::decode {

class NmeaEpochs {
  public:
    struct Step {
        bool new_epoch = false;         // the sentence begins an epoch after an earlier one
        std::optional<TimeOfDay> time;  // the time of day the sentence carries
    };

    Step next(const NMEAMessage& sentence);

  private:
    std::uint32_t _seen = 0;  // once-an-epoch sentences of the current epoch, one bit each
    std::optional<TimeOfDay> _time;
    bool _begun = false;
};

}  // namespace orbiscope::decode
