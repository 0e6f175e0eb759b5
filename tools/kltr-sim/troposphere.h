// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The troposphere's delay of a signal: the Saastamoinen model over a standard atmosphere, the
// model positioning programs apply when they are told nothing about the weather.
#include "kltr-sim/geometry.h"

namespace kltrsim {

// Metres of delay at the receiver for a satellite at `elevation_deg`.
double tropospheric_delay(const Geodetic& receiver, double elevation_deg);

}  // namespace kltrsim
