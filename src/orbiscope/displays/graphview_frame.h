// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signal level graph ("Levels"): one bar per satellite in view on a 0 to 60 dB-Hz scale, GPS
// then GLONASS by PRN, in the system's colour and filled when the satellite is used. Its clear()
// is where stale satellite data is thrown away (satellites_cleared), for this graph and for the
// sky view.
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <array>
#include <vector>

#include "orbiscope/displays/canvas_frame.h"
#include "orbiscope/gnss/gnss_status.h"
#include "orbiscope/gnss/wall_clock.h"

class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

namespace orbiscope {

class Configuration;
class ReceiverSession;

class GraphviewFrame : public CanvasFrame {
    Q_OBJECT
  public:
    // Layout constants, pixels.
    static constexpr int AXIS_XL = 19;  // left axis margin
    static constexpr int AXIS_XR = 10;  // right margin
    static constexpr int AXIS_Y = 22;   // bottom margin
    static constexpr int OL_WID = 2;    // bar and legend outlines
    static constexpr int LEG_XOFF = AXIS_XL + 10;
    static constexpr int LEG_YOFF = 5;
    static constexpr int LEG_GAP = 5;

    // Draws `status`'s satellite table; a double click switches the legend in `configuration`.
    GraphviewFrame(const Fonts& fonts, Configuration& configuration, const GNSSStatus& status,
                   const ReceiverSession& session, WallClock clock);

    // Clears the canvas and draws the axes, grid and legend.
    void init_frame();
    // Draws the satellite table's bars; clears the tables once none is current.
    void update_frame();
    // Has the satellite tables emptied (satellites_cleared) and shows the empty axes.
    void clear();

  signals:
    // The status record's and both handlers' satellite tables are to be emptied.
    void satellites_cleared();

  protected:
    void canvas_resized() override;
    void canvas_double_clicked() override;

  private:
    void _draw_axes();
    // The entries of a known system, in order; reports the others.
    static std::vector<const SatelliteEntry*> _drawable(const std::vector<SatelliteEntry>& entries);
    // The items drawn for one satellite.
    struct Bar {
        QGraphicsRectItem* bar;
        QGraphicsSimpleTextItem* prn;
        QGraphicsSimpleTextItem* value;  // the level

        std::array<QGraphicsItem*, 3> items() const;
    };
    // Where a bar and its texts stand.
    struct BarShape {
        QRectF bar;
        QPointF prn_at;
        QPointF value_at;
    };
    // The columns of the bars on the canvas.
    struct Columns {
        double column;  // width
        double base;    // the bars' foot
        int canvas_height;
        // Where two figures are wider than a column, every other column's texts stand a line
        // apart from their neighbours' (its PRN below theirs, its level above the higher of
        // theirs), so none overlap.
        double stagger = 0.0;

        // The shape of the bar of column number `index`, which starts at `start`, among bars of
        // `levels`.
        BarShape shape(double start, const std::vector<int>& levels, std::size_t index) const;
    };
    Columns _columns(std::size_t bars, const QFont& font) const;
    static std::vector<int> _levels(const std::vector<const SatelliteEntry*>& drawable);
    // The font of the bars' texts for `bars` bars.
    QFont _bar_font(std::size_t bars) const;
    void _draw_bars(const std::vector<SatelliteEntry>& entries);
    // Changes in place the bars whose level or use differs from what is shown, and the hover
    // texts whose figures differ; the satellites are those shown, in the same order.
    void _redraw_changed_bars(const std::vector<SatelliteEntry>& entries);
    void _remove_bars();
    void _show_rate_notice();

    Configuration& _configuration;
    const GNSSStatus& _status;
    const ReceiverSession& _session;
    const WallClock _clock;
    QFont _axis_font;
    // What the canvas shows, so a change of size can draw it again at once.
    std::vector<SatelliteEntry> _shown;
    // The items of each satellite drawn, in drawing order.
    std::vector<Bar> _marks;
    bool _bars_drawn = false;
    bool _legend_shown = false;
    QGraphicsItem* _notice = nullptr;
};

}  // namespace orbiscope
