// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/scatter_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "orbiscope/core/colours.h"
#include "orbiscope/core/configuration.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/canvas_text.h"
#include "orbiscope/displays/display_constants.h"
#include "orbiscope/displays/font_scaling.h"
#include "orbiscope/displays/point_set_item.h"
#include "orbiscope/displays/scatter_canvas.h"
#include "orbiscope/displays/scatter_scale.h"
#include "orbiscope/displays/scatter_settings.h"
#include "orbiscope/displays/scatter_spread.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

constexpr const char* FIXCOL = "#00FF00";  // fixed point, statistics, reference fields
constexpr const char* PNTTOPCOL = "red";   // the newest point

const QStringList INTS = {"1", "2", "5", "10", "20", "50", "100"};

// Sizes in points at 100 dots per inch: a marker of area A square points is sqrt(A) points
// across.
constexpr double DOTS_PER_POINT = 100.0 / 72.0;
const double POINT_DIAMETER = std::sqrt(5.0) * DOTS_PER_POINT;
const double MARKER_DIAMETER = std::sqrt(10.0) * DOTS_PER_POINT;

constexpr double INV_SQRT2 = 0.7071067811865476;  // 1/sqrt(2): ring labels sit on the diagonal
constexpr int RING_FONT_SIZE = 10;
constexpr int COMPASS_FONT_SIZE = 12;
constexpr int COMPASS_INSET = 15;
constexpr int COMPASS_OFFSET = 10;
constexpr int STATISTICS_FONT_SIZE = 10;
constexpr int STATISTICS_MARGIN = 5;
// The statistics step with the view's font scaled to the canvas width.
constexpr int LINE_BASE = 10;
constexpr int LINE_REFERENCE_LENGTH = 25;
constexpr int LINE_MAX_SIZE = 20;

// A reference field is wide enough for the widest coordinate it may hold, whole.
const QString WIDEST_COORDINATE = QStringLiteral("-179.123456789");
// Room the line edit keeps beside its text: its frame and its text margins on both sides.
constexpr int FIELD_PADDING = 12;
// The least room kept between the canvas's edge or the statistics and another text.
constexpr int TEXT_CLEARANCE = 2;
constexpr int PLACEHOLDER_ALPHA = 150;  // placeholders dimmer than typed text
// Widths of eight and five digits, in the average characters the spin box measures with, which
// are narrower than digits.
constexpr int CENTER_WIDTH_CHARS = 10;
constexpr int INTERVAL_WIDTH_CHARS = 6;

// Stacking order: background, older points, fixed point, newest point, statistics.
constexpr double Z_OLDER = 1;
constexpr double Z_FIXED = 2;
constexpr double Z_NEWEST = 3;
constexpr double Z_STATISTICS = 4;

// Foreground on the display background, through the palette so the style keeps its metrics.
void set_colours(QWidget& widget, const char* foreground) {
    QPalette palette = widget.palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, colour(foreground));
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        palette.setColor(role, colour(BGCOL));
    QColor placeholder = colour(foreground);
    placeholder.setAlpha(PLACEHOLDER_ALPHA);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    widget.setPalette(palette);
}

QFont point_font(int size, bool bold = false) {
    QFont font = QApplication::font();
    font.setPointSize(size);
    font.setBold(bold);
    return font;
}

// The number a field holds, as a user would type it; nothing for other text or a non-finite value.
std::optional<double> field_number(const QLineEdit& field) {
    bool ok = false;
    const double value = field.text().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A clicked coordinate rounded to 9 decimals, written in the shortest form that reads back as
// the same number.
QString rounded_coordinate(double degrees) {
    const std::string decimal = text::fixed(degrees, 9);
    double rounded = degrees;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), rounded);
    return QString::fromStdString(text::shortest(rounded));
}

// Exponent form with 3 decimals (1.234e-06), whatever the user's locale.
std::string exponent3(double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 3);
    return std::string(buffer, result.ptr);
}

bool same_area(const Area& a, const Area& b) {
    return a.lat1 == b.lat1 && a.lon1 == b.lon1 && a.lat2 == b.lat2 && a.lon2 == b.lon2;
}

}  // namespace

ScatterViewFrame::ScatterViewFrame(const Fonts& fonts, Configuration& configuration,
                                   const GNSSStatus& status)
    : _configuration(configuration),
      _status(status),
      _render([this] { _canvas->render(); }),
      _width(WIDGETU1.first),
      _height(WIDGETU1.second),
      _line_height(fontheight(fonts.sm)) {
    _build_controls(fonts.sm);
    QGraphicsScene& scene = *_canvas->scene();
    _older_points = new PointSetItem(colour(PNTCOL), POINT_DIAMETER);
    _fixed_marker = new PointSetItem(colour(FIXCOL), MARKER_DIAMETER);
    _newest_marker = new PointSetItem(colour(PNTTOPCOL), MARKER_DIAMETER);
    _older_points->setZValue(Z_OLDER);
    _fixed_marker->setZValue(Z_FIXED);
    _newest_marker->setZValue(Z_NEWEST);
    for (QGraphicsItem* item : {_older_points, _fixed_marker, _newest_marker}) scene.addItem(item);
    for (auto& line : _statistics) {
        line = add_simple_text(scene, QString(), point_font(STATISTICS_FONT_SIZE));
        line->setBrush(colour(FIXCOL));
        line->setZValue(Z_STATISTICS);
        line->hide();
    }
    reset();
    _draw_background();
}

// The scene's items go with the canvas; nothing here outlives it.
ScatterViewFrame::~ScatterViewFrame() = default;

void ScatterViewFrame::_build_controls(const QFont& title_font) {
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, colour(BGCOL));
    background.setColor(QPalette::WindowText, colour(FGCOL));
    setPalette(background);

    _lbl_title = new QLabel(WDGSCATTER, this);
    _lbl_title->setFont(title_font);
    _lbl_title->setAlignment(Qt::AlignCenter);
    _canvas = new ScatterCanvas(this);

    _ent_reflat = new QLineEdit(this);
    _ent_reflon = new QLineEdit(this);
    for (auto [field, placeholder] : {std::pair{_ent_reflat, strings::SCATTER_REFLAT},
                                      {_ent_reflon, strings::SCATTER_REFLON}}) {
        field->setPlaceholderText(placeholder);
        field->setToolTip(strings::TIP_SCATTER_REFERENCE);
        set_colours(*field, FIXCOL);
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(WIDEST_COORDINATE) +
                               FIELD_PADDING);
        connect(field, &QLineEdit::textChanged, this, &ScatterViewFrame::_store_settings);
    }
    _spn_center = new ListSpinBox({strings::SCATTER_AVERAGE, strings::SCATTER_FIXED},
                                  CENTER_WIDTH_CHARS, this);
    _chk_autorange = new QCheckBox(strings::SCATTER_AUTORANGE, this);
    _spn_interval = new ListSpinBox(INTS, INTERVAL_WIDTH_CHARS, this);
    _spn_interval->setToolTip(strings::TIP_SCATTER_INTERVAL);
    for (ListSpinBox* box : {_spn_center, _spn_interval}) {
        set_colours(*box, PNTCOL);
        connect(box, &ListSpinBox::current_text_changed, this, &ScatterViewFrame::_store_settings);
    }
    set_colours(*_chk_autorange, PNTCOL);
    connect(_chk_autorange, &QCheckBox::toggled, this, &ScatterViewFrame::_store_settings);

    _sld_range = new QSlider(Qt::Horizontal, this);
    _sld_range->setRange(0, MAX_SCALE_INDEX);
    _sld_range->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { background: %1; "
                                             "height: 8px; border: 1px solid %2; }"
                                             "QSlider::handle:horizontal { background: %2; "
                                             "width: 12px; margin: -4px 0; }")
                                  .arg(colour(BGCOL).name(), colour(FGCOL).name()));
    connect(_sld_range, &QSlider::valueChanged, this, &ScatterViewFrame::_on_scale_changed);

    connect(_canvas, &ScatterCanvas::resized, this, &ScatterViewFrame::_on_resize);
    connect(_canvas, &ScatterCanvas::wheel_steps, this, &ScatterViewFrame::_on_wheel);
    connect(_canvas, &ScatterCanvas::reference_clicked, this,
            &ScatterViewFrame::_on_reference_click);
    connect(_canvas, &ScatterCanvas::double_clicked, this, &ScatterViewFrame::_on_double_click);

    // The names by which the controls are found from outside the frame.
    const std::pair<QWidget*, const char*> names[] = {
        {_lbl_title, "lbl_title"},       {_canvas, "canvas"},
        {_ent_reflat, "ent_reflat"},     {_ent_reflon, "ent_reflon"},
        {_spn_center, "spn_center"},     {_chk_autorange, "chk_autorange"},
        {_spn_interval, "spn_interval"}, {_sld_range, "sld_range"}};
    for (const auto& [control, name] : names) control->setObjectName(name);

    // Each field under the plot has its caption before it, so none needs a placeholder to say
    // what it holds, and the reference fields are as wide as a whole coordinate.
    const auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        label->setToolTip(buddy->toolTip());
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour(FGCOL));
        label->setPalette(colours);
        return label;
    };
    auto* grid = new QGridLayout(this);
    grid->addWidget(_lbl_title, 0, 0, 1, 3);
    grid->addWidget(_canvas, 1, 0, 1, 3);
    grid->addWidget(caption(strings::SCATTER_LAT_CAPTION, _ent_reflat), 2, 0);
    grid->addWidget(_ent_reflat, 2, 1);
    grid->addWidget(_spn_center, 2, 2);
    grid->addWidget(caption(strings::SCATTER_LON_CAPTION, _ent_reflon), 3, 0);
    grid->addWidget(_ent_reflon, 3, 1);
    grid->addWidget(_chk_autorange, 3, 2);
    grid->addWidget(caption(strings::SCATTER_INTERVAL_CAPTION, _spn_interval), 4, 0);
    grid->addWidget(_spn_interval, 4, 1);
    grid->addWidget(_sld_range, 4, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    _canvas->set_tooltip_lead([this] { return spread_text(); });
}

void ScatterViewFrame::reset() {
    const QSignalBlocker block_lat(_ent_reflat), block_lon(_ent_reflon), block_center(_spn_center),
        block_auto(_chk_autorange), block_interval(_spn_interval), block_range(_sld_range);
    const ScatterSettings settings =
        read_scatter_settings(_configuration.get(setting::SCATTER_SETTINGS));
    for (auto [field, value] : {std::pair{_ent_reflat, settings.reference_lat},
                                std::pair{_ent_reflon, settings.reference_lon}}) {
        field->setText(value == 0.0 ? QString() : QString::fromStdString(text::shortest(value)));
        field->setCursorPosition(0);  // a field too narrow shows a number's start, its degrees
    }
    _chk_autorange->setChecked(settings.autorange);
    _sld_range->setValue(settings.scale_index);
    _spn_interval->set_current_text(QString::number(settings.interval));
    _spn_center->set_current_text(settings.centre_on_fixed ? strings::SCATTER_FIXED
                                                           : strings::SCATTER_AVERAGE);
}

std::pair<int, int> ScatterViewFrame::get_size() {
    if (layout()) layout()->activate();
    return {_canvas->canvas_width(), _canvas->canvas_height()};
}

void ScatterViewFrame::set_scale_index(int index) {
    _sld_range->setValue(index);
}

int ScatterViewFrame::scale_index() const {
    return _sld_range->value();
}

QString ScatterViewFrame::spread_text() const {
    const auto spread = spread_in_metres(_data.points());
    if (!spread) return {};
    const auto metres = [](double value) { return QString::fromStdString(text::fixed(value, 3)); };
    return strings::TIP_SCATTER_SPREAD.arg(_data.points().size())
        .arg(metres(spread->sd_north), metres(spread->sd_east), metres(spread->cep50),
             metres(spread->drms2));
}

QStringList ScatterViewFrame::statistics_lines() const {
    QStringList lines;
    for (const auto* line : _statistics)
        if (line->isVisible()) lines << line->text();
    return lines;
}

void ScatterViewFrame::update_frame() {
    if (!_data.take_refresh(_spn_interval->current_text().toInt())) return;
    if (!_data.add(_status.lat, _status.lon)) return;
    Point centre = *_data.average();
    _fixed = _read_fixed_point();
    if (!_fixed) {
        _spn_center->set_current_text(strings::SCATTER_AVERAGE);
    } else if (_spn_center->current_text() == strings::SCATTER_FIXED) {
        centre = *_fixed;
    }
    _set_bounds(centre);
    if (_chk_autorange->isChecked()) _autorange(centre);
    _redraw();
}

void ScatterViewFrame::clear() {
    _clear_plot();
    _canvas->viewport()->repaint();
}

void ScatterViewFrame::_clear_plot() {
    _data.clear();
    for (PointSetItem* set : {_older_points, _fixed_marker, _newest_marker}) set->set_points({});
    for (auto* line : _statistics) line->hide();
    _draw_background();
    _place_letters();
}

std::optional<Point> ScatterViewFrame::fixed_centre() const {
    if (_spn_center->current_text() != strings::SCATTER_FIXED) return std::nullopt;
    return _fixed;
}

std::optional<Point> ScatterViewFrame::_read_fixed_point() const {
    const auto lat = field_number(*_ent_reflat);
    const auto lon = field_number(*_ent_reflon);
    if (!lat || !lon) return std::nullopt;
    return Point{*lat, *lon};
}

// Writes the whole map; while a reference field holds no number nothing is stored.
void ScatterViewFrame::_store_settings() {
    const auto lat = field_number(*_ent_reflat);
    const auto lon = field_number(*_ent_reflon);
    bool interval_ok = false;
    const int interval = _spn_interval->current_text().toInt(&interval_ok);
    if (!lat || !lon || !interval_ok) return;
    const ScatterSettings settings{
        .reference_lat = *lat,
        .reference_lon = *lon,
        .centre_on_fixed = _spn_center->current_text() == strings::SCATTER_FIXED,
        .autorange = _chk_autorange->isChecked(),
        .interval = interval,
        .scale_index = scale_index(),
    };
    _configuration.set(setting::SCATTER_SETTINGS, scatter_settings_map(settings));
}

// The new range shows in the bounds and rings from the next accepted point; until then the old
// points are redrawn with the old bounds.
void ScatterViewFrame::_on_scale_changed() {
    _store_settings();
    _on_resize();
}

void ScatterViewFrame::_on_resize() {
    _read_canvas();
    _draw_background();
    _redraw();
}

// A canvas that has never been shown has no size of its own yet; it keeps the nominal one.
void ScatterViewFrame::_read_canvas() {
    if (_canvas->isVisible()) {
        _width = std::max(1, _canvas->canvas_width());
        _height = std::max(1, _canvas->canvas_height());
    }
    _line_height = scale_font(_width, LINE_BASE, LINE_REFERENCE_LENGTH, LINE_MAX_SIZE).second;
}

void ScatterViewFrame::_on_wheel(int steps) {
    for (; steps > 0 && scale_index() < MAX_SCALE_INDEX; --steps)
        set_scale_index(scale_index() + 1);
    for (; steps < 0 && scale_index() > 0; ++steps) set_scale_index(scale_index() - 1);
}

void ScatterViewFrame::_on_reference_click(QPointF pixel) {
    if (!_bounds) return;
    const auto position = xy2ll(_width, _height, *_bounds, {pixel.x(), pixel.y()});
    if (!position) return;
    // Each field stores the settings as it changes.
    _ent_reflat->setText(rounded_coordinate(position->lat));
    _ent_reflon->setText(rounded_coordinate(position->lon));
    for (QLineEdit* field : {_ent_reflat, _ent_reflon}) field->setCursorPosition(0);
    _fixed = _read_fixed_point();
    _redraw();
}

void ScatterViewFrame::_on_double_click() {
    _clear_plot();
    _render.request();
}

void ScatterViewFrame::_set_bounds(const Point& centre) {
    _range = SCALES[scale_index()];
    _bounds = scatter_bounds(centre, _range, _width, _height);
    if (!same_area(*_bounds, _last_bounds)) {
        _draw_background();
        _last_bounds = *_bounds;
    }
}

// Widens, never narrows: one step at a time until the box of all extremes fits.
void ScatterViewFrame::_autorange(const Point& centre) {
    const Extremes& e = _data.extremes();
    while (scale_index() > 0 && (!point_in_bounds(_bounds, {e.min_lat, e.min_lon}) ||
                                 !point_in_bounds(_bounds, {e.max_lat, e.max_lon}))) {
        set_scale_index(scale_index() - 1);
        _set_bounds(centre);
    }
}

// The drawing depends only on the canvas size and the range, not on where the bounds lie, so
// it is rebuilt only when one of those changes (the moving average shifts the bounds at almost
// every point).
void ScatterViewFrame::_draw_background() {
    const BackgroundKey key{_width, _height, _bounds ? _range : 0.0};
    if (key == _background_key) return;
    _background_key = key;
    QGraphicsScene& scene = *_canvas->scene();
    for (QGraphicsItem* item : _background) delete item;
    _background.clear();
    _letters_near_statistics.clear();

    QPen pen(colour(FGCOL));
    pen.setCosmetic(true);
    const double width = _width;
    const double height = _height;
    const double cx = width / 2;
    const double cy = height / 2;
    _background.push_back(scene.addLine(0, cy, width, cy, pen));
    _background.push_back(scene.addLine(cx, 0, cx, height, pen));
    if (_bounds) {
        const double outer = std::min(cx, cy);
        const auto labels = ring_labels(_range);
        const QFont ring_font = legible(point_font(RING_FONT_SIZE));
        // On a small canvas the labels of neighbouring rings would overlap: every other ring
        // carries one, the outer ring always.
        const bool every_ring =
            INV_SQRT2 * outer / 4 >= QFontMetricsF(ring_font).height() + TEXT_CLEARANCE;
        for (int i = 1; i <= 4; ++i) {
            const double r = outer * i / 4;
            _background.push_back(create_circle(scene, cx, cy, r, pen));
            if (!every_ring && i % 2 == 1) continue;
            auto* label = add_simple_text(scene, labels[i - 1], ring_font);
            label->setBrush(colour(FGCOL));
            // The label's lower-left corner sits on the ring's lower-right diagonal, moved in
            // where the canvas would cut it off (the outer ring's on a small canvas).
            const QRectF box = label->boundingRect();
            label->setPos(std::min(cx + INV_SQRT2 * r, width - box.width() - TEXT_CLEARANCE),
                          std::min(cy + INV_SQRT2 * r, height - TEXT_CLEARANCE) - box.height());
            _background.push_back(label);
        }
        const QFont compass_font = point_font(COMPASS_FONT_SIZE, true);
        const std::array<std::pair<const char*, QPointF>, 4> letters = {{
            {"N", {cx + COMPASS_OFFSET, COMPASS_INSET}},
            {"S", {cx + COMPASS_OFFSET, height - COMPASS_INSET}},
            {"W", {COMPASS_INSET, cy - COMPASS_OFFSET}},
            {"E", {width - COMPASS_INSET, cy - COMPASS_OFFSET}},
        }};
        for (const auto& [letter, at] : letters) {
            auto* item = add_simple_text(scene, letter, compass_font);
            item->setBrush(colour(FGCOL));
            item->setPos(at - item->boundingRect().center());
            _background.push_back(item);
            // The statistics lie in the north-west quarter: these two may be in their way.
            if (item->text() == QLatin1String("N") || item->text() == QLatin1String("W"))
                _letters_near_statistics.push_back({item, at});
        }
        _place_letters();
    }
    _render.request();
}

void ScatterViewFrame::_redraw() {
    const auto& points = _data.points();
    if (points.empty()) return;
    const auto pixel = [this](const Point& p) {
        const auto [x, y] = ll2xy(_width, _height, *_bounds, p);
        return QPointF(x, y);
    };
    const auto shown = [this](const Point& p) { return point_in_bounds(_bounds, p); };

    std::vector<QPointF> older;
    older.reserve(points.size());
    for (auto it = points.begin(); it + 1 != points.end(); ++it)
        if (shown(*it)) older.push_back(pixel(*it));
    _older_points->set_points(std::move(older));
    if (_fixed && shown(*_fixed)) {
        _fixed_marker->set_points({pixel(*_fixed)});
    } else {
        _fixed_marker->set_points({});
    }
    if (shown(points.back())) {
        _newest_marker->set_points({pixel(points.back())});
    } else {
        _newest_marker->set_points({});
    }

    // The statistics fit the canvas: the average and the deviation take a line per axis where
    // one line would be cut, and the font shrinks, down to the legible least, where even those
    // would.
    const QFont base = point_font(STATISTICS_FONT_SIZE);
    const double room = _width - 2.0 * STATISTICS_MARGIN;
    const auto widest = [](const QStringList& texts, const QFont& font) {
        const QFontMetricsF metrics(font);
        double width = 0.0;
        for (const QString& text : texts) width = std::max(width, metrics.horizontalAdvance(text));
        return width;
    };
    QFont font = legible(base);
    QStringList lines = _statistics_texts(false);
    if (widest(lines, font) > room) lines = _statistics_texts(true);
    if (const double width = widest(lines, font); width > room) {
        QFont smaller = base;
        smaller.setPointSizeF(base.pointSizeF() * room / width);
        font = legible(smaller);
    }
    double step = _line_height;
    for (std::size_t i = 0; i < _statistics.size(); ++i) {
        auto* item = _statistics[i];
        const bool used = i < static_cast<std::size_t>(lines.size());
        item->setVisible(used);
        if (!used) continue;
        if (item->font() != font) item->setFont(font);
        item->setText(lines[static_cast<int>(i)]);
        // The scaled step may be smaller than the text itself on a narrow canvas; lines never
        // overlap.
        step = std::max(step, std::ceil(item->boundingRect().height()));
        item->setPos(STATISTICS_MARGIN, STATISTICS_MARGIN + static_cast<double>(i) * step);
    }
    _place_letters();
    _render.request();
}

QStringList ScatterViewFrame::_statistics_texts(bool line_per_axis) const {
    struct Captions {
        const QString &both, &lat, &lon;
    };
    const auto pair = [line_per_axis](const Captions& caption, const std::string& lat,
                                      const std::string& lon) {
        if (!line_per_axis)
            return QStringList{caption.both + QString::fromStdString(lat + ", " + lon)};
        return QStringList{caption.lat + QString::fromStdString(lat),
                           caption.lon + QString::fromStdString(lon)};
    };
    const auto& average = *_data.average();
    QStringList lines =
        pair({strings::SCATTER_AVG, strings::SCATTER_AVG_LAT, strings::SCATTER_AVG_LON},
             text::fixed(average.lat, 9), text::fixed(average.lon, 9));
    if (const auto& stdev = _data.stdev())
        lines << pair({strings::SCATTER_STD, strings::SCATTER_STD_LAT, strings::SCATTER_STD_LON},
                      exponent3(stdev->lat), exponent3(stdev->lon));
    lines << strings::SCATTER_PTS + QString::number(_data.points().size()) + ' ' +
                 (_data.full() ? strings::SCATTER_FULL : QString());
    return lines;
}

void ScatterViewFrame::_place_letters() {
    QRectF statistics;
    for (const auto* line : _statistics)
        if (line->isVisible()) statistics |= line->sceneBoundingRect();
    for (const auto& [letter, centre] : _letters_near_statistics) {
        const QRectF box = letter->boundingRect();
        QPointF at = centre - box.center();
        // Still on its axis, under the last line.
        if (!statistics.isEmpty() &&
            QRectF(at, box.size())
                .intersects(statistics.adjusted(0, 0, TEXT_CLEARANCE, TEXT_CLEARANCE)))
            at.setY(statistics.bottom() + TEXT_CLEARANCE);
        letter->setPos(at);
    }
}

}  // namespace orbiscope
