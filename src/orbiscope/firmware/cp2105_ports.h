// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which enumerated serial ports belong to a CP2105.
#include "orbiscope/acquisition/port_enumerator.h"
#include "orbiscope/firmware/cp210x_constants.h"

namespace orbiscope {

inline bool is_cp2105_port(const PortRecord& record) {
    return record.vendor_id == CP210X_VENDOR_ID && record.product_id == CP210X_PRODUCT_ID;
}

}  // namespace orbiscope
