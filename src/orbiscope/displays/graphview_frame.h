#pragma once
// The signal level graph ("Levels"): one bar per satellite in view on a 0 to 60 dB-Hz scale, GPS
// then GLONASS by PRN, in the system's colour and filled when the satellite is used. Its clear()
// is where stale satellite data is thrown away, for this graph and for the sky view.
#include <QFont>
#include <array>
#include <vector>

#include "orbiscope/displays/canvas_frame.h"
#include "orbiscope/gnss/gnss_status.h"

class QGraphicsItem;

namespace orbiscope {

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

    explicit GraphviewFrame(App& app);

    // Clears the canvas and draws the axes, grid and legend.
    void init_frame() override;
    // Draws the satellite table's bars; clears the tables once none is current.
    void update_frame() override;
    // Empties the status record's and both handlers' satellite tables and shows the empty axes.
    void clear() override;

    const QFont& axis_font() const { return _axis_font; }

  protected:
    void canvas_resized() override;
    void canvas_double_clicked() override;

  private:
    void _draw_axes();
    // The entries of a known system, in order; reports the others.
    static std::vector<const SatelliteEntry*> _drawable(const std::vector<SatelliteEntry>& entries);
    void _draw_bars(const std::vector<SatelliteEntry>& entries);
    // Gives the items drawn for the same bars the hover texts of `entries`.
    void _retip_bars(const std::vector<SatelliteEntry>& entries);
    void _show_rate_notice();

    QFont _axis_font;
    // What the canvas shows, so a change of size can draw it again at once.
    std::vector<SatelliteEntry> _shown;
    // The bar, the PRN and the level text of each satellite drawn, in drawing order.
    std::vector<std::array<QGraphicsItem*, 3>> _marks;
    bool _bars_drawn = false;
    bool _legend_shown = false;
    QGraphicsItem* _notice = nullptr;
};

}  // namespace orbiscope
