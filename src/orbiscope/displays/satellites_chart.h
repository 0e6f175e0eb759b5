// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Satellites in view and used against time, with the protocol's own DOP on the right axis: GDOP
// for KLTR, PDOP, HDOP and VDOP for NMEA.
#include "orbiscope/displays/time_chart.h"

namespace orbiscope {

class SatellitesChart : public TimeChart {
    Q_OBJECT
  public:
    SatellitesChart(const StatusHistory& history, QWidget* parent);

    QCPGraph* in_view() const { return _siv.graph(); }
    QCPGraph* used() const { return _sip.graph(); }
    // PDOP (or GDOP), HDOP, VDOP
    QCPGraph* dop(int index) const { return _dops[index].graph(); }

  protected:
    void fill(double t0, double t1, double slot) override;

  private:
    GraphFeed _siv;
    GraphFeed _sip;
    GraphFeed _dops[3];
};

}  // namespace orbiscope
