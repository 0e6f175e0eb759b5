// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picks the NMEA sentences out of the receiver's mixed byte stream, for programs that take NMEA
// only and choke on KLTR frames. A sentence passes whole, as received, when it is printable text
// from "$" to its line end with a correct "*hh" checksum; a binary frame that happens to hold a
// "$" does not pass. Sentences may arrive split over any number of pieces.
#include <string_view>

#include "orbiscope/protocol/message.h"

namespace orbiscope::nmea {

class SentenceFilter {
  public:
    // The whole sentences that `bytes` completes, in order.
    Bytes feed(std::string_view bytes);

  private:
    Bytes _partial;        // from a "$" on, while its line end has not come
    bool _inside = false;  // within a sentence that has not failed yet
};

// Whether `line` ("$" to "\n") is a sentence with a correct checksum and nothing unprintable.
bool well_formed_sentence(std::string_view line);

}  // namespace orbiscope::nmea
