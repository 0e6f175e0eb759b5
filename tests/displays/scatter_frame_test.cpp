// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/scatter_frame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "displays/fake_one_shot_timer.h"
#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/point_set_item.h"
#include "orbiscope/displays/scatter_canvas.h"
#include "orbiscope/displays/scatter_scale.h"
#include "orbiscope/panels/settings_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"

using namespace orbiscope;
using orbiscope::testing::AppHarness;
using orbiscope::testing::child;

namespace {

const Point HOME{55.7558, 37.6173};

class Scatter : public ::testing::Test {
  protected:
    ScatterViewFrame& view() {
        return *child<ScatterViewFrame>(h.app->appmaster, "frm_scatterview");
    }
    ScatterCanvas& canvas() { return *child<ScatterCanvas>(&view(), "canvas"); }

    void feed(double lat, double lon) {
        h.app->gnss_status.lat = lat;
        h.app->gnss_status.lon = lon;
        view().update_frame();
    }
    void feed(const Point& p) { feed(p.lat, p.lon); }
    // The point `metres` north of HOME.
    static Point north(double metres) { return get_point_at_vector(HOME, metres, 0); }

    // Shows the App with the plot at a known size.
    void show_canvas(int width, int height) {
        canvas().setFixedSize(width, height);
        h.window->show();
        h.window->layout()->activate();
        QCoreApplication::processEvents();
        ASSERT_EQ(view().get_size(), std::make_pair(width, height));
    }

    QStringList texts() const {
        QStringList found;
        for (QGraphicsItem* item :
             child<ScatterCanvas>(child<ScatterViewFrame>(h.app->appmaster, "frm_scatterview"),
                                  "canvas")
                 ->scene()
                 ->items(Qt::AscendingOrder))
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
                text && text->isVisible())
                found << text->text();
        return found;
    }
    QStringList ring_texts() const {
        QStringList rings;
        for (const QString& text : texts())
            if (text.endsWith("m") && !text.startsWith("Avg")) rings << text;
        rings.sort();
        return rings;
    }
    const nlohmann::ordered_json& stored() const {
        return h.app->configuration.get(setting::SCATTER_SETTINGS);
    }
    void set_reference(const QString& lat, const QString& lon) {
        child<QLineEdit>(&view(), "ent_reflat")->setText(lat);
        child<QLineEdit>(&view(), "ent_reflon")->setText(lon);
    }
    // Clicks on the plot with the given button at canvas pixel (x, y).
    void click(Qt::MouseButton button, QPoint at) {
        QTest::mouseClick(canvas().viewport(), button, {}, at);
    }
    void wheel(int notches) {
        const QPoint at(10, 10);
        QWheelEvent event(at, canvas().viewport()->mapToGlobal(at), {}, {0, 120 * notches},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas().viewport(), &event);
    }

    AppHarness h;
};

std::vector<QPointF> items_of(ScatterCanvas& canvas, const QColor& colour) {
    for (QGraphicsItem* item : canvas.scene()->items())
        if (auto* set = dynamic_cast<PointSetItem*>(item); set && set->colour() == colour)
            return set->points();
    return {};
}

}  // namespace

// With the default settings the slider clamps the stored 100 to 17 and the fields show their
// placeholders; nothing is plotted before the first position.
TEST_F(Scatter, DefaultControls) {
    EXPECT_EQ(view().scale_index(), 17);
    EXPECT_EQ(child<QLineEdit>(&view(), "ent_reflat")->text(), "");
    EXPECT_EQ(child<QLineEdit>(&view(), "ent_reflat")->placeholderText(), "Reference Lat");
    EXPECT_EQ(child<QLineEdit>(&view(), "ent_reflon")->placeholderText(), "Reference Lon");
    EXPECT_EQ(child<ListSpinBox>(&view(), "spn_center")->current_text(), "Average");
    EXPECT_EQ(child<ListSpinBox>(&view(), "spn_interval")->current_text(), "1");
    EXPECT_TRUE(child<QCheckBox>(&view(), "chk_autorange")->isChecked());
    EXPECT_EQ(child<QSlider>(&view(), "sld_range")->minimum(), 0);
    EXPECT_EQ(child<QSlider>(&view(), "sld_range")->maximum(), 17);
    EXPECT_FALSE(view().bounds());
    EXPECT_TRUE(ring_texts().isEmpty());
    EXPECT_TRUE(view().statistics_lines().isEmpty());
}

// From index 17 in "Average" mode a second position 3 m north widens the range to index 10
// (2 m), the smallest that covers 1.5 m each way; the range never narrows by itself.
TEST_F(Scatter, AutorangeWidensStepByStepAndNeverNarrows) {
    feed(HOME);
    EXPECT_EQ(view().scale_index(), 17);
    EXPECT_DOUBLE_EQ(view().range(), 0.01);
    feed(north(3));
    EXPECT_EQ(view().scale_index(), 10);
    EXPECT_DOUBLE_EQ(view().range(), 2.0);
    EXPECT_EQ(ring_texts(), (QStringList{"0.50m", "1.00m", "1.50m", "2.00m"}));

    // Positions close to the average leave it wide.
    feed(north(1.4));
    feed(north(1.6));
    EXPECT_EQ(view().scale_index(), 10);
    // Narrowed by hand, it widens again at the next point while the extremes stay.
    view().set_scale_index(17);
    feed(north(1.5));
    EXPECT_EQ(view().scale_index(), 10);
    // A clear forgets the extremes.
    view().clear();
    view().set_scale_index(17);
    feed(north(1.5));
    EXPECT_EQ(view().scale_index(), 17);
}

// In "Fixed" mode the bounds are about the reference: a point exactly on the top edge fits, one
// a hair beyond it widens the range by one step.
TEST_F(Scatter, AutorangeCountsEdgesAsInside) {
    set_reference("55.7558", "37.6173");
    child<ListSpinBox>(&view(), "spn_center")->stepBy(1);
    ASSERT_EQ(child<ListSpinBox>(&view(), "spn_center")->current_text(), "Fixed");
    view().set_scale_index(12);
    const double top = scatter_bounds(HOME, SCALES[12], 200, 200).lat2;

    feed(top, HOME.lon);
    EXPECT_EQ(view().scale_index(), 12);
    feed(std::nextafter(top, 90.0), HOME.lon);
    EXPECT_EQ(view().scale_index(), 11);
    EXPECT_DOUBLE_EQ(view().bounds()->lat1 + view().bounds()->lat2, 2 * HOME.lat);
}

TEST_F(Scatter, AutorangeOffKeepsTheScale) {
    set_reference("55.7558", "37.6173");
    child<ListSpinBox>(&view(), "spn_center")->stepBy(1);  // Fixed
    child<QCheckBox>(&view(), "chk_autorange")->setChecked(false);
    view().set_scale_index(5);
    feed(HOME);
    feed(north(3000));
    EXPECT_EQ(view().scale_index(), 5);
    EXPECT_EQ(ring_texts(), (QStringList{"100m", "25m", "50m", "75m"}));
    // The newest point lies outside the 100 m bounds about the reference: only the first point
    // and the reference are drawn.
    EXPECT_TRUE(items_of(canvas(), QColor("red")).empty());
    EXPECT_EQ(items_of(canvas(), QColor(0, 255, 0)).size(), 1u);
    EXPECT_EQ(items_of(canvas(), QColor(255, 165, 0)).size(), 1u);
}

// The statistics lines as they grow, and the count line at the limit.
TEST_F(Scatter, StatisticsLines) {
    show_canvas(400, 300);  // room for the lines whole
    view().set_index_picker([](std::size_t) { return std::size_t{0}; });
    feed(HOME);
    EXPECT_EQ(view().statistics_lines(),
              (QStringList{"Avg: 55.755800000, 37.617300000", "Pts: 1 "}));
    for (int i = 1; i < 10; ++i) feed(HOME.lat + i * 1e-6, HOME.lon - i * 2e-6);
    const QStringList ten = view().statistics_lines();
    ASSERT_EQ(ten.size(), 3);
    // Sample deviation of 0..9 micro-degrees is 3.0277 micro-degrees.
    EXPECT_EQ(ten[1], "Std: 3.028e-06, 6.055e-06");
    EXPECT_EQ(ten[2], "Pts: 10 ");
    for (int i = 10; i < 2005; ++i) feed(HOME.lat + i * 1e-7, HOME.lon);
    const QStringList full = view().statistics_lines();
    EXPECT_EQ(full.back(), "Pts: 2000 !");
    EXPECT_EQ(view().data().points().size(), 2000u);
    // A clear forgets the statistics until points come again.
    view().clear();
    EXPECT_TRUE(view().statistics_lines().isEmpty());
    feed(HOME);
    EXPECT_EQ(view().statistics_lines().size(), 2);
}

// Only every interval-th refresh is considered; a repeated position still counts.
TEST_F(Scatter, IntervalSkipsRefreshes) {
    child<ListSpinBox>(&view(), "spn_interval")->stepBy(2);
    ASSERT_EQ(child<ListSpinBox>(&view(), "spn_interval")->current_text(), "5");
    for (int refresh = 1; refresh <= 11; ++refresh) feed(HOME.lat + refresh * 1e-6, HOME.lon);
    EXPECT_EQ(view().data().points().size(), 3u);  // refreshes 1, 6 and 11
    view().clear();
    feed(HOME);
    for (int refresh = 2; refresh <= 6; ++refresh) feed(HOME);  // the 6th repeats the 1st
    EXPECT_EQ(view().data().points().size(), 1u);
    feed(north(1));  // the 7th is skipped
    EXPECT_EQ(view().data().points().size(), 1u);
}

// The older points in orange, the reference in green, the newest in red, at their pixels.
TEST_F(Scatter, PointSetsAtTheirPixels) {
    show_canvas(400, 200);
    child<QCheckBox>(&view(), "chk_autorange")->setChecked(false);
    view().set_scale_index(9);  // 5 m up and down, 10 m left and right
    set_reference("55.7558", "37.6173");
    feed(north(-2));
    feed(north(2));
    const auto older = items_of(canvas(), QColor(255, 165, 0));
    const auto fixed = items_of(canvas(), QColor(0, 255, 0));
    const auto newest = items_of(canvas(), QColor(255, 0, 0));
    ASSERT_EQ(older.size(), 1u);
    ASSERT_EQ(fixed.size(), 1u);
    ASSERT_EQ(newest.size(), 1u);
    // Centred on the average, which is the reference; 20 pixels per metre.
    EXPECT_NEAR(fixed[0].x(), 200, 1e-6);
    EXPECT_NEAR(fixed[0].y(), 100, 1e-6);
    EXPECT_NEAR(older[0].y(), 140, 1e-3);
    EXPECT_NEAR(newest[0].y(), 60, 1e-3);
    EXPECT_NEAR(newest[0].x(), 200, 1e-6);
    // Twice as wide as high: the rings keep the vertical half-range.
    EXPECT_EQ(ring_texts(), (QStringList{"1.25m", "2.50m", "3.75m", "5.00m"}));
}

TEST_F(Scatter, WheelStepsTheScaleWithinItsEnds) {
    struct Case {
        int from;
        int notches;
        int to;
    };
    for (const Case& c :
         {Case{17, 1, 17}, Case{17, -1, 16}, Case{0, -1, 0}, Case{0, 1, 1}, Case{16, 3, 17}}) {
        view().set_scale_index(c.from);
        wheel(c.notches);
        EXPECT_EQ(view().scale_index(), c.to) << c.from << " " << c.notches;
    }
}

// A right click before the first point does nothing; after it the clicked place becomes the
// reference, rounded to 9 decimals in shortest form, and the settings are stored.
TEST_F(Scatter, ClickSetsTheReference) {
    show_canvas(200, 200);
    const auto before = stored();
    click(Qt::RightButton, {100, 100});
    EXPECT_EQ(child<QLineEdit>(&view(), "ent_reflat")->text(), "");
    EXPECT_EQ(stored(), before);

    set_reference("55.7558", "37.6173");
    child<ListSpinBox>(&view(), "spn_center")->stepBy(1);  // Fixed
    child<QCheckBox>(&view(), "chk_autorange")->setChecked(false);
    view().set_scale_index(9);  // 20 pixels per metre
    feed(north(0.003));
    click(Qt::MiddleButton, {100, 100});
    EXPECT_EQ(child<QLineEdit>(&view(), "ent_reflat")->text(), "55.7558");
    EXPECT_EQ(child<QLineEdit>(&view(), "ent_reflon")->text(), "37.6173");

    click(Qt::RightButton, {150, 40});
    const QString lat = child<QLineEdit>(&view(), "ent_reflat")->text();
    const QString lon = child<QLineEdit>(&view(), "ent_reflon")->text();
    const auto expected = xy2ll(200, 200, *view().bounds(), {150, 40});
    EXPECT_DOUBLE_EQ(lat.toDouble(), std::round(expected->lat * 1e9) / 1e9);
    EXPECT_DOUBLE_EQ(lon.toDouble(), std::round(expected->lon * 1e9) / 1e9);
    EXPECT_LE(lat.size() - lat.indexOf('.') - 1, 9);
    EXPECT_EQ(stored()[setting::SCATTER_LAT], lat.toDouble());
    EXPECT_EQ(stored()[setting::SCATTER_LON], lon.toDouble());
    // The green marker moves there at once.
    const auto fixed = items_of(canvas(), QColor(0, 255, 0));
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_NEAR(fixed[0].x(), 150, 0.01);
    EXPECT_NEAR(fixed[0].y(), 40, 0.01);
}

// Text in a reference field: nothing is stored, and "Fixed" falls back to "Average" at the next
// accepted point.
TEST_F(Scatter, ReferenceTextIsNotANumber) {
    set_reference("55.7558", "37.6173");
    child<ListSpinBox>(&view(), "spn_center")->stepBy(1);
    const auto before = stored();
    ASSERT_EQ(before[setting::SCATTER_CENTER], "Fixed");
    child<QLineEdit>(&view(), "ent_reflat")->setText("55.7558x");
    child<ListSpinBox>(&view(), "spn_interval")->stepBy(1);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(child<ListSpinBox>(&view(), "spn_center")->current_text(), "Fixed");
    feed(HOME);
    EXPECT_EQ(child<ListSpinBox>(&view(), "spn_center")->current_text(), "Average");
    EXPECT_FALSE(view().fixed_point());
}

// Every control stores the whole map; a saved file holds its exact form and a new App loads it.
TEST_F(Scatter, SettingsRoundTripThroughTheFile) {
    set_reference("-33.8688", "151.20930001");
    child<ListSpinBox>(&view(), "spn_center")->stepBy(1);
    child<QCheckBox>(&view(), "chk_autorange")->setChecked(false);
    child<ListSpinBox>(&view(), "spn_interval")->stepBy(3);
    view().set_scale_index(9);
    const char* form =
        R"("scattersettings_d": {"maxpoints_n": 2000, "scatterautorange_b": 0, )"
        R"("scattercenter_s": "Fixed", "scatterinterval_n": 10, "scatterscale_n": 9, )"
        R"("scatterlat_f": -33.8688, "scatterlon_f": 151.20930001})";
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.json");
    ASSERT_EQ(h.app->configuration.savefile(path), "");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(form));

    AppHarness again(path);
    ScatterViewFrame& loaded = *child<ScatterViewFrame>(again.app->appmaster, "frm_scatterview");
    EXPECT_EQ(child<QLineEdit>(&loaded, "ent_reflat")->text(), "-33.8688");
    EXPECT_EQ(child<QLineEdit>(&loaded, "ent_reflon")->text(), "151.20930001");
    EXPECT_EQ(child<ListSpinBox>(&loaded, "spn_center")->current_text(), "Fixed");
    EXPECT_FALSE(child<QCheckBox>(&loaded, "chk_autorange")->isChecked());
    EXPECT_EQ(child<ListSpinBox>(&loaded, "spn_interval")->current_text(), "10");
    EXPECT_EQ(loaded.scale_index(), 9);
}

// Loading clamps and falls back: a zero reference shows the placeholder, an unknown centre mode
// is "Average", a scale out of range is clamped, a missing or zero interval is 1.
TEST_F(Scatter, ResetFromAnEditedMap) {
    h.app->configuration.set(
        "scattersettings_d",
        nlohmann::ordered_json::parse(R"({"scatterautorange_b": 0, "scattercenter_s": "Middle",
            "scatterinterval_n": 0, "scatterscale_n": -4, "scatterlat_f": 0.0,
            "scatterlon_f": 12.5})"));
    view().reset();
    EXPECT_EQ(child<QLineEdit>(&view(), "ent_reflat")->text(), "");
    EXPECT_EQ(child<QLineEdit>(&view(), "ent_reflon")->text(), "12.5");
    EXPECT_EQ(child<ListSpinBox>(&view(), "spn_center")->current_text(), "Average");
    EXPECT_EQ(child<ListSpinBox>(&view(), "spn_interval")->current_text(), "1");
    EXPECT_EQ(view().scale_index(), 0);
    EXPECT_FALSE(child<QCheckBox>(&view(), "chk_autorange")->isChecked());

    h.app->configuration.set(setting::SCATTER_SETTINGS, nlohmann::ordered_json::object());
    view().reset();
    EXPECT_EQ(view().scale_index(), 17);
    EXPECT_TRUE(child<QCheckBox>(&view(), "chk_autorange")->isChecked());
}

// A burst of changes (a point with autorange steps, then a scale change) gives one render.
TEST_F(Scatter, RendersCoalesce) {
    auto timer = std::make_unique<test::FakeOneShotTimer>();
    test::FakeOneShotTimer& fake = *timer;
    view().set_render_timer(std::move(timer));
    feed(HOME);
    feed(north(300));  // many autorange steps
    view().set_scale_index(2);
    EXPECT_EQ(fake.starts, 1);
    fake.fire();
    feed(north(-300));
    EXPECT_EQ(fake.starts, 2);
}

// The settings panel's CLEAR empties the plot and moves the slider to 17.
TEST_F(Scatter, SettingsPanelClearMovesTheSliderToTheEnd) {
    h.window->show();
    feed(HOME);
    feed(north(100));
    ASSERT_LT(view().scale_index(), 17);
    QTest::mouseClick(
        child<QToolButton>(child<SettingsFrame>(h.app->appmaster, "frm_settings"), "btn_clear"),
        Qt::LeftButton);
    EXPECT_EQ(view().scale_index(), 17);
    EXPECT_TRUE(view().data().points().empty());
    EXPECT_TRUE(view().statistics_lines().isEmpty());
}

// A left double click clears the plot; the bounds and scale stay.
TEST_F(Scatter, DoubleClickClears) {
    show_canvas(200, 200);
    feed(HOME);
    feed(north(10));
    const int scale = view().scale_index();
    QTest::mouseDClick(canvas().viewport(), Qt::LeftButton, {}, {50, 50});
    EXPECT_TRUE(view().data().points().empty());
    EXPECT_TRUE(items_of(canvas(), QColor(255, 165, 0)).empty());
    EXPECT_EQ(view().scale_index(), scale);
    EXPECT_TRUE(view().bounds());
}

// What the plot writes stays whole and apart at the sizes the window gives it: the ring labels,
// the compass letters and the statistics, in their one-line and their line-per-axis forms.
TEST_F(Scatter, TextsStayInsideTheCanvasAndApart) {
    struct Size {
        int width, height;
    };
    child<QCheckBox>(&view(), "chk_autorange")->setChecked(false);
    for (const Size size : {Size{170, 170}, Size{200, 200}, Size{300, 180}, Size{450, 350}}) {
        for (const int scale : {0, 9, 17}) {
            SCOPED_TRACE(QStringLiteral("%1 x %2, scale %3")
                             .arg(size.width)
                             .arg(size.height)
                             .arg(scale)
                             .toStdString());
            show_canvas(size.width, size.height);
            view().set_scale_index(scale);
            view().clear();
            // Ten points: the deviation line shows as well.
            for (int i = 0; i < 10; ++i) feed(HOME.lat + i * 1e-7, HOME.lon - i * 1e-7);
            const QRectF whole(0, 0, size.width, size.height);
            std::vector<const QGraphicsSimpleTextItem*> shown;
            for (QGraphicsItem* item : canvas().scene()->items())
                if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
                    text && text->isVisible())
                    shown.push_back(text);
            ASSERT_GE(shown.size(), 4u + 2u + 3u);  // letters, two rings at least, statistics
            for (std::size_t i = 0; i < shown.size(); ++i) {
                EXPECT_TRUE(whole.contains(shown[i]->sceneBoundingRect()))
                    << shown[i]->text().toStdString() << " cut";
                for (std::size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(
                        shown[i]->sceneBoundingRect().intersects(shown[j]->sceneBoundingRect()))
                        << shown[i]->text().toStdString() << " over "
                        << shown[j]->text().toStdString();
            }
        }
    }
}

// Each field under the plot has its caption; a reference field shows the widest coordinate
// whole, even with the window at its smallest.
TEST_F(Scatter, FieldsAreLabelledAndAReferenceFieldShowsAWholeCoordinate) {
    h.window->resize(h.window->minimumSizeHint());
    h.window->show();
    h.window->layout()->activate();
    QCoreApplication::processEvents();
    const auto caption_of = [&](const QWidget* field) {
        for (const QLabel* label : view().findChildren<QLabel*>())
            if (label->buddy() == field) return label->text();
        return QString();
    };
    EXPECT_EQ(caption_of(child<ListSpinBox>(&view(), "spn_interval")), "Interval");
    for (const auto& [name, caption] :
         {std::pair{"ent_reflat", "Latitude"}, std::pair{"ent_reflon", "Longitude"}}) {
        SCOPED_TRACE(name);
        QLineEdit* field = child<QLineEdit>(&view(), name);
        EXPECT_EQ(caption_of(field), caption);
        const QString widest = QStringLiteral("-179.123456789");
        field->setText(widest);
        // Whole, the text does not scroll: the cursor moves across all of it.
        field->setCursorPosition(0);
        const int start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        field->setCursorPosition(static_cast<int>(widest.size()));
        const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        EXPECT_NEAR(end - start, field->fontMetrics().horizontalAdvance(widest), 2);
    }
}

// Survey users read the spread in metres: standard deviation north and east, CEP 50 % and
// 2DRMS, in the plot's hover text before its gestures.
TEST_F(Scatter, TheHoverTextGivesTheSpreadInMetres) {
    EXPECT_EQ(canvas().tooltip_text(), strings::TIP_SCATTER_GESTURES) << "no positions yet";
    // Two positions a hundred-thousandth of a degree apart along the meridian near the
    // equator, where a degree of latitude is 110574.3 m: 0.553 m either side of the average.
    feed(1e-5, 1e-5);
    feed(2e-5, 1e-5);
    const QString text = canvas().tooltip_text();
    for (const char* line : {"Spread of 2 positions about the average:", "Std dev north: 0.782 m",
                             "Std dev east: 0.000 m", "CEP 50 %: 0.553 m", "2DRMS: 1.564 m"})
        EXPECT_TRUE(text.contains(line)) << line << " in " << text.toStdString();
    EXPECT_TRUE(text.endsWith(strings::TIP_SCATTER_GESTURES));
}
