// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/arctangent.h"

#include <cmath>

// Built with -ffp-contract=off (see CMakeLists.txt): a fused multiply-add would round the error
// terms below differently and break the exact sums they rely on.

namespace orbiscope {

namespace {

// A number carried as the unevaluated sum hi + lo, |lo| at most half a unit in the last place
// of hi: about 106 bits. Each operation below is made of exactly rounded double operations.
struct Wide {
    double hi = 0.0;
    double lo = 0.0;
};

// pi/2 and pi to 106 bits: the doubles nearest to them plus what those leave over.
constexpr Wide HALF_PI{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr Wide PI{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr Wide QUARTER_PI{0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55};
constexpr Wide ONE{1.0, 0.0};

// Below this magnitude atan(x) = x - x^3/3 rounds to x itself.
constexpr double SMALL = 0x1p-27;
// Above this magnitude pi/2 - 1/x rounds to the double nearest pi/2; Dekker's split of larger
// numbers would overflow.
constexpr double LARGE = 0x1p+60;

// Three halvings bring an argument in [0, 1] below tan(pi/32) ~ 0.0985. Its square w2 <= 0.0097,
// so the series' terms up to w^32 leave an error below 2^-106.
constexpr int HALVINGS = 3;
constexpr int LAST_TERM = 16;
// The terms from w^6 on are below 1.3e-7 of the sum: plain doubles carry them well enough.
constexpr int FIRST_PLAIN_TERM = 3;

Wide two_sum(double a, double b) {
    const double s = a + b;
    const double b_part = s - a;
    return {s, (a - (s - b_part)) + (b - b_part)};
}

// Only for |a| >= |b|.
Wide quick_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Dekker's split into two halves of 26 bits, whose products are exact.
Wide split(double a) {
    constexpr double SPLITTER = 0x1p+27 + 1.0;
    const double c = SPLITTER * a;
    const double hi = c - (c - a);
    return {hi, a - hi};
}

Wide two_product(double a, double b) {
    const double p = a * b;
    const Wide x = split(a);
    const Wide y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

Wide operator+(Wide a, Wide b) {
    const Wide s = two_sum(a.hi, b.hi);
    const Wide t = two_sum(a.lo, b.lo);
    const Wide u = quick_two_sum(s.hi, s.lo + t.hi);
    return quick_two_sum(u.hi, u.lo + t.lo);
}

Wide operator-(Wide a) {
    return {-a.hi, -a.lo};
}

Wide operator-(Wide a, Wide b) {
    return a + -b;
}

Wide operator*(Wide a, Wide b) {
    const Wide p = two_product(a.hi, b.hi);
    return quick_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Wide operator/(Wide a, Wide b) {
    const double q1 = a.hi / b.hi;
    const Wide r1 = a - b * Wide{q1};
    const double q2 = r1.hi / b.hi;
    const Wide r2 = r1 - b * Wide{q2};
    return quick_two_sum(q1, q2) + Wide{r2.hi / b.hi};
}

// For a > 0: one Newton step from the double root.
Wide square_root(Wide a) {
    const double s = std::sqrt(a.hi);
    return quick_two_sum(s, (a - two_product(s, s)).hi / (2.0 * s));
}

Wide scaled(Wide a, double power_of_two) {
    return {a.hi * power_of_two, a.lo * power_of_two};
}

// atan(v) for v in [0, 1].
Wide arctangent_in_unit(Wide v) {
    // atan(v) = 2 atan(v / (1 + sqrt(1 + v^2))).
    for (int i = 0; i < HALVINGS; ++i) v = v / (ONE + square_root(ONE + v * v));
    // atan(w) = w (1 - w^2/3 + w^4/5 - ...), the first terms wide, the rest (from w^6) plain.
    const Wide w2 = v * v;
    double plain = 0.0;
    for (int n = LAST_TERM; n >= FIRST_PLAIN_TERM; --n)
        plain = (n % 2 == 0 ? 1.0 : -1.0) / (2 * n + 1) + w2.hi * plain;
    const Wide fifth = ONE / Wide{5.0};
    const Wide third = ONE / Wide{3.0};
    const Wide series = ONE + w2 * (-third + w2 * (fifth + w2 * Wide{plain}));
    return scaled(v * series, 1 << HALVINGS);
}

// atan(a / b) for 0 <= a <= b, b > 0.
Wide arctangent_of_ratio(double a, double b) {
    if (std::isinf(b)) return {};
    // Both brought near 1 by the same power of two (exact), so that no product below overflows.
    const int exponent = std::ilogb(b);
    return arctangent_in_unit(Wide{std::scalbn(a, -exponent)} / Wide{std::scalbn(b, -exponent)});
}

double rounded(Wide a) {
    return a.hi + a.lo;
}

}  // namespace

double arctangent(double x) {
    if (std::isnan(x)) return x;
    const double magnitude = std::fabs(x);
    if (magnitude < SMALL) return x;
    double angle = HALF_PI.hi;
    if (magnitude <= 1.0)
        angle = rounded(arctangent_in_unit(Wide{magnitude}));
    else if (magnitude <= LARGE)
        angle = rounded(HALF_PI - arctangent_in_unit(ONE / Wide{magnitude}));
    return x < 0 ? -angle : angle;
}

double arctangent2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    Wide angle;  // from the positive x axis to (|x|, |y|)
    if (ay == 0.0)
        angle = {};
    else if (std::isinf(ax) && std::isinf(ay))
        angle = QUARTER_PI;
    else if (ay <= ax)
        angle = arctangent_of_ratio(ay, ax);
    else
        angle = HALF_PI - arctangent_of_ratio(ax, ay);
    if (std::signbit(x)) angle = PI - angle;
    const double result = rounded(angle);
    return std::signbit(y) ? -result : result;
}

}  // namespace orbiscope
