// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sky view: a polar plot of the satellites in view seen from above, north up and east to the
// right, the zenith at the centre and the horizon on the outer ring. Each satellite is a circle
// in its system's colour, filled when used, labelled with its PRN; stronger ones are drawn over
// weaker ones. It notices when the satellite data has gone stale and announces it, so that the
// signal level graph clears it.
#include <QFont>
#include <array>
#include <vector>

#include "orbiscope/displays/canvas_frame.h"
#include "orbiscope/gnss/gnss_status.h"
#include "orbiscope/gnss/wall_clock.h"

class QGraphicsItem;

namespace orbiscope {

class Configuration;
class ReceiverSession;

class SkyviewFrame : public CanvasFrame {
    Q_OBJECT
  public:
    static constexpr int OL_WID = 2;  // satellite and legend outlines

    // Draws `status`'s satellite table as of `clock`.
    SkyviewFrame(const Fonts& fonts, const Configuration& configuration, const GNSSStatus& status,
                 const ReceiverSession& session, WallClock clock);

    // Clears the canvas and draws the rings, the cross, their labels and the legend.
    void init_frame();
    // Draws the satellite table afresh; clears the tables once no entry is current.
    void update_frame();

    const QFont& label_font() const { return _label_font; }

  signals:
    // No satellite is current any more: the satellite tables are to be emptied, before this
    // very update draws the empty sky.
    void satellites_expired();

  protected:
    void canvas_resized() override;

  private:
    // Centre, horizon radius and axis margin of the current canvas size.
    struct Geometry {
        double cx, cy, radius, margin;
    };
    Geometry _geometry() const;
    // Whether the entry has a place on the plot; reports why not when it cannot be drawn.
    static bool _drawable(const SatelliteEntry& entry);
    void _draw_satellites(const std::vector<SatelliteEntry>& entries);
    // Gives the items drawn for the same picture the hover texts of `entries`.
    void _retip_satellites(const std::vector<SatelliteEntry>& entries);
    void _remove_satellites();
    void _draw_rate_notice();

    const Configuration& _configuration;
    const GNSSStatus& _status;
    const ReceiverSession& _session;
    const WallClock _clock;
    QFont _label_font;
    // What the canvas shows, so a change of size can draw it again at once.
    std::vector<SatelliteEntry> _shown;
    // The circle and the label of each satellite drawn, in drawing order.
    std::vector<std::array<QGraphicsItem*, 2>> _marks;
    bool _satellites_drawn = false;
    bool _legend_shown = false;
    bool _notice_shown = false;
};

}  // namespace orbiscope
