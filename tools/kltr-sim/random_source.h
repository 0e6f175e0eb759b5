// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small seeded generator with the same sequence on every platform, so a seed always gives the
// same sky, path and faults (the standard distributions differ between libraries).
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kltrsim {

class RandomSource {
  public:
    explicit RandomSource(std::uint64_t seed) : _state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    double uniform(double low, double high) { return low + (high - low) * uniform(); }

    // Uniform whole number in [low, high].
    int between(int low, int high) {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }

    bool chance(double probability) { return uniform() < probability; }

    // Standard normal (Box-Muller).
    double normal() {
        const double u1 = 1.0 - uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * uniform());
    }

  private:
    std::uint64_t _state;
};

}  // namespace kltrsim
