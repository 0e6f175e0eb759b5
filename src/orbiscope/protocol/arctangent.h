// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arc tangent with the same bits on every system. The C libraries' atan and atan2 (glibc on
// Linux, mingw-w64's on Windows) round some results differently by one unit in the last place,
// so a latitude printed by one system's decoder would differ from the other's. These are built
// from + - * / and the square root alone, which IEEE 754 rounds exactly alike everywhere, and
// carry about 100 bits inside, so the result is the correctly rounded one in practice.

namespace orbiscope {

// atan(x) in radians, in [-pi/2, pi/2].
double arctangent(double x);

// The angle of the point (x, y) from the positive x axis, in radians, in [-pi, pi]; the signs of
// zeros and the infinities are treated as std::atan2 does.
double arctangent2(double y, double x);

}  // namespace orbiscope
