// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The position's deviation north, east and up in metres from the running mean (or from a fixed
// reference), the speed below it, and under the time axis the fix as a band: VALID, DR and
// NO FIX in the banner's colours.
#include <functional>
#include <optional>

#include "orbiscope/displays/time_chart.h"
#include "orbiscope/gnss/status_history.h"

namespace orbiscope {

// The reference the deviations are measured from, when the user has fixed one.
using ReferenceSource = std::function<std::optional<MeanPosition>()>;

class PositionChart : public TimeChart {
    Q_OBJECT
  public:
    PositionChart(const StatusHistory& history, ReferenceSource reference, QWidget* parent);

    // What the deviations are measured from: the fixed reference with the mean height, else the
    // mean position; empty before the first position.
    std::optional<MeanPosition> reference() const;

    // North, east, up.
    QCPGraph* deviation(int index) const { return _deviation[index].graph(); }
    QCPGraph* speed() const { return _speed.graph(); }
    // The band's series by fix quality: none, weak, good.
    QCPGraph* band(int quality) const { return _band[quality]; }

  protected:
    void fill(double t0, double t1, double slot) override;

  private:
    void _fill_deviations(double t0, double t1, double slot);

    ReferenceSource _reference;
    GraphFeed _deviation[3];
    // What the drawn deviations are measured from: the reference when they were last read
    // afresh, within half a pixel of the present one.
    std::optional<MeanPosition> _drawn_reference;
    GraphFeed _speed;
    QCPGraph* _band[3];
};

}  // namespace orbiscope
