// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ionosphere's electron content along a signal's path: a vertical content that peaks in
// the local afternoon, mapped to the slant path through a thin shell 350 km up. It delays the
// code and advances the carrier phase by 40.3 TEC / f^2 metres on each frequency.
#include "kltr-sim/geometry.h"

namespace kltrsim {

// Electrons per square metre along the path to a satellite at `elevation_deg`, at `utc_seconds`
// of the day.
double slant_electron_content(const Geodetic& receiver, double elevation_deg, double utc_seconds);

// Metres by which that content delays the code (and advances the phase) at `frequency_hz`.
double ionospheric_delay(double electrons_per_m2, double frequency_hz);

}  // namespace kltrsim
