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

    QCPGraph* in_view() const { return _siv; }
    QCPGraph* used() const { return _sip; }
    QCPGraph* dop(int index) const { return _dops[index]; }  // PDOP (or GDOP), HDOP, VDOP

  protected:
    void fill(double t0, double t1, int steps) override;

  private:
    QCPGraph* _siv;
    QCPGraph* _sip;
    QCPGraph* _dops[3];
};

}  // namespace orbiscope
