// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixed list of serial ports that a test can change between refreshes.
#include <vector>

#include "orbiscope/acquisition/port_enumerator.h"

namespace orbiscope::testing {

class FakePortEnumerator : public PortEnumerator {
  public:
    std::vector<PortRecord> records;
    std::vector<PortRecord> ports() const override { return records; }
};

}  // namespace orbiscope::testing
