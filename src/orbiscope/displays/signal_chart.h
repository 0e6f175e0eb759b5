// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Each satellite's signal level (C/N0) against time in its system's colour: a solid line while
// used in the solution, dashed while not, its name at its newest point; a gap where it was not
// received.
#include <map>
#include <string>

#include "orbiscope/displays/time_chart.h"

namespace orbiscope {

class SignalChart : public TimeChart {
    Q_OBJECT
  public:
    SignalChart(const StatusHistory& history, QWidget* parent);

    struct SatelliteLines {
        GraphFeed used;
        GraphFeed unused;
        QCPItemText* label;
    };
    // By satellite key.
    const std::map<std::string, SatelliteLines>& lines() const { return _lines; }

  protected:
    void fill(double t0, double t1, double slot) override;

  private:
    SatelliteLines& _lines_of(const std::string& key, int system, int number);
    void _spread_labels(double t1);

    std::map<std::string, SatelliteLines> _lines;
};

}  // namespace orbiscope
