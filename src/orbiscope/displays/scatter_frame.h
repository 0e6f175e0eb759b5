// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The position scatter plot: successive horizontal positions about their average or a fixed
// reference, with range rings, compass letters and the spread of the positions, for judging a
// static receiver's solution. Its controls are stored in scattersettings_d on every change.
#include <QPointF>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "orbiscope/core/display_frame.h"
#include "orbiscope/core/fonts.h"
#include "orbiscope/displays/canvas_geometry.h"
#include "orbiscope/displays/render_scheduler.h"
#include "orbiscope/displays/scatter_data.h"
#include "orbiscope/gnss/gnss_status.h"

class QCheckBox;
class QGraphicsItem;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineEdit;
class QSlider;

namespace orbiscope {

class Configuration;
class ListSpinBox;
class PointSetItem;
class ScatterCanvas;

class ScatterViewFrame : public DisplayFrame {
    Q_OBJECT
  public:
    // Plots `status`'s positions; the plot's own settings live in `configuration`.
    ScatterViewFrame(const Fonts& fonts, Configuration& configuration, const GNSSStatus& status);
    ~ScatterViewFrame() override;

    // Takes the status record's position as a new point when the refresh counts and the position
    // is new, then re-centres, autoranges and redraws.
    void update_frame();
    // Forgets the points, the extremes and the statistics and shows the empty background at once.
    void clear();
    // Loads the controls from scattersettings_d without storing them back.
    void reset();
    // The plot's (width, height) in pixels once pending layout has settled.
    std::pair<int, int> get_size();
    // Moves the range slider, as the user would; the settings panel's reset moves it to 17.
    void set_scale_index(int index);
    int scale_index() const;

    const ScatterData& data() const { return _data; }
    const std::optional<Area>& bounds() const { return _bounds; }
    const std::optional<Point>& fixed_point() const { return _fixed; }
    // The fixed point while the plot is centred on it, else nothing (centred on the average).
    std::optional<Point> fixed_centre() const;
    double range() const { return _range; }
    // The statistics lines as drawn, top to bottom.
    QStringList statistics_lines() const;
    // The spread of the positions in metres, for the plot's hover text; empty before two.
    QString spread_text() const;

    // Test seams: the choice of the point culled from a full list, and the render timer.
    void set_index_picker(IndexPicker pick) { _data.set_index_picker(std::move(pick)); }
    void set_render_timer(std::unique_ptr<OneShotTimer> timer) {
        _render.set_timer(std::move(timer));
    }

  private:
    QLabel* _lbl_title = nullptr;
    QLineEdit* _ent_reflat = nullptr;
    QLineEdit* _ent_reflon = nullptr;
    ListSpinBox* _spn_center = nullptr;
    QCheckBox* _chk_autorange = nullptr;
    ListSpinBox* _spn_interval = nullptr;
    QSlider* _sld_range = nullptr;

    void _build_controls(const QFont& title_font);
    void _store_settings();
    void _on_scale_changed();
    void _on_resize();
    void _on_wheel(int steps);
    void _on_reference_click(QPointF pixel);
    void _on_double_click();
    void _read_canvas();
    std::optional<Point> _read_fixed_point() const;
    void _set_bounds(const Point& centre);
    void _autorange(const Point& centre);
    void _draw_background();
    void _redraw();
    // "Avg: lat, lon", "Std: lat, lon" (once there is one), "Pts: n"; or with a line per axis
    // for the first two ("Avg lat: …", "Avg lon: …").
    QStringList _statistics_texts(bool line_per_axis) const;
    // Keeps the "N" and the "W" clear of the statistics: below them where they reach across.
    void _place_letters();
    void _clear_plot();

    ScatterCanvas* _canvas = nullptr;
    Configuration& _configuration;
    const GNSSStatus& _status;
    ScatterData _data;
    RenderScheduler _render;
    std::optional<Point> _fixed;
    std::optional<Area> _bounds;
    Area _last_bounds;
    double _range = 0.0;
    int _width;
    int _height;
    int _line_height;

    // What the background was last drawn for: canvas size and range (0 before the first point).
    struct BackgroundKey {
        int width = 0;
        int height = 0;
        double range = -1.0;
        bool operator==(const BackgroundKey&) const = default;
    };
    BackgroundKey _background_key;
    std::vector<QGraphicsItem*> _background;
    // Of the background, with where each stands when nothing is in its way; none before bounds.
    std::vector<std::pair<QGraphicsSimpleTextItem*, QPointF>> _letters_near_statistics;
    PointSetItem* _older_points = nullptr;
    PointSetItem* _fixed_marker = nullptr;
    PointSetItem* _newest_marker = nullptr;
    std::array<QGraphicsSimpleTextItem*, 5> _statistics{};
};

}  // namespace orbiscope
