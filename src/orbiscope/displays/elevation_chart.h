// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every signal level of the connection against its satellite's elevation, as points in the
// system's colour, with the median of each 5° band as a line: how the antenna and its
// surroundings see the sky.
#include <qcustomplot.h>

#include <map>

namespace orbiscope {

class StatusHistory;

class ElevationChart : public QCustomPlot {
    Q_OBJECT
  public:
    ElevationChart(const StatusHistory& history, QWidget* parent);

    // Takes what the history holds now and redraws.
    void refresh();

    QCPGraph* points(int system) const;  // nullptr before the system's first level
    QCPGraph* medians() const { return _medians; }

  signals:
    void hovered(const QString& values);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    const StatusHistory& _history;
    std::map<int, QCPGraph*> _points;
    QCPGraph* _medians;
};

}  // namespace orbiscope
