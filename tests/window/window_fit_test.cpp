// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on usual screens: the settings column in sight without scrolling, the logo
// whole or not at all, scroll bars only when the window is too small, and a banner that keeps its
// rows compact and its height steady.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/panels/serialconfig_frame.h"
#include "orbiscope/panels/settings_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/held_connection.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;

struct WindowSize {
    int width, height;
};

void show_at(AppHarness& h, WindowSize size) {
    h.window->resize(size.width, size.height);
    h.window->show();
    QApplication::processEvents();
}

QScrollArea* settings_canvas(const AppHarness& h) {
    return child<SettingsFrame>(h.app->appmaster, "frm_settings")->findChild<QScrollArea*>();
}

// Whether the widget lies whole inside the visible part of the settings column.
bool in_sight(const AppHarness& h, const QWidget* widget) {
    const QWidget* viewport = settings_canvas(h)->viewport();
    const QRect rect(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    return viewport->rect().contains(rect);
}

QLabel* logo(const AppHarness& h) {
    for (QLabel* label :
         child<SettingsFrame>(h.app->appmaster, "frm_settings")->findChildren<QLabel*>())
        if (!label->pixmap().isNull()) return label;
    return nullptr;
}

// The user's controls of the settings column and their captions.
std::vector<QWidget*> controls(const AppHarness& h) {
    std::vector<QWidget*> found;
    for (QWidget* widget :
         child<SettingsFrame>(h.app->appmaster, "frm_settings")->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<QAbstractSpinBox*>(widget) ||
                             qobject_cast<QLineEdit*>(widget) ||
                             qobject_cast<QListWidget*>(widget) || qobject_cast<QLabel*>(widget);
        // Parts of a compound control (the spin box's line edit) go with it.
        const bool part = qobject_cast<QAbstractSpinBox*>(widget->parentWidget());
        if (control && !part && widget != logo(h) && widget->isVisible()) found.push_back(widget);
    }
    return found;
}

struct ColumnCase {
    WindowSize size;
    ConnectionStatus conn_status;
};

class SettingsColumn : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(SettingsColumn, EveryControlInSightWithoutScrollBars) {
    testing::PtyPair line;
    const testing::HeldRecording recording;
    AppHarness h;
    if (GetParam().conn_status == ConnectionStatus::Connected)
        testing::open_serial(h.app->session, line);
    else if (GetParam().conn_status == ConnectionStatus::ConnectedFile)
        recording.open(h.app->session);
    ASSERT_EQ(h.app->session.status(), GetParam().conn_status);
    show_at(h, GetParam().size);
    const std::vector<QWidget*> shown = controls(h);
    ASSERT_GT(shown.size(), 40u);
    for (const QWidget* widget : shown) {
        EXPECT_TRUE(in_sight(h, widget))
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    EXPECT_FALSE(settings_canvas(h)->verticalScrollBar()->isVisible());
    EXPECT_FALSE(settings_canvas(h)->horizontalScrollBar()->isVisible());
    // The logo shows whole or not at all.
    if (logo(h)->isVisible()) {
        EXPECT_TRUE(in_sight(h, logo(h)));
    }
}

INSTANTIATE_TEST_SUITE_P(UsualScreens, SettingsColumn,
                         ::testing::Values(ColumnCase{{1280, 800}, ConnectionStatus::Disconnected},
                                           ColumnCase{{1280, 800}, ConnectionStatus::Connected},
                                           ColumnCase{{1280, 800}, ConnectionStatus::ConnectedFile},
                                           ColumnCase{{1600, 1000}, ConnectionStatus::Disconnected},
                                           ColumnCase{{1600, 1000},
                                                      ConnectionStatus::ConnectedFile}));

TEST(SettingsColumnLogo, WholeOnALargeScreen) {
    AppHarness h;
    show_at(h, {1600, 1000});
    EXPECT_TRUE(logo(h)->isVisible());
    EXPECT_TRUE(in_sight(h, logo(h)));
}

TEST(SettingsColumnLogo, MakesWayWhenTheWindowShrinksAndComesBack) {
    AppHarness h;
    show_at(h, {1600, 1000});
    show_at(h, {1280, 640});
    EXPECT_FALSE(logo(h)->isVisible());
    show_at(h, {1600, 1000});
    EXPECT_TRUE(logo(h)->isVisible());
}

TEST(NarrowestWindow, ScrollsOnlyDownwards) {
    AppHarness h;
    show_at(h, {1, 1});  // the window takes its minimum size
    const QSize minimum = h.window->minimumSizeHint();
    EXPECT_EQ(h.window->width(), minimum.width());
    EXPECT_FALSE(settings_canvas(h)->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(settings_canvas(h)->verticalScrollBar()->isVisible());
    // Every frame has at least the width it needs.
    for (const auto& entry : h.app->widget_state.state)
        EXPECT_GE(entry.frame->width(), entry.frame->minimumSizeHint().width())
            << entry.name.toStdString();
}

TEST(NarrowestWindow, ExpandedPortSettingsScrollIntoView) {
    AppHarness h;
    show_at(h, {1280, 800});
    child<QToolButton>(child<SerialConfigFrame>(h.app->appmaster, "frm_serial"), "btn_toggle")
        ->click();
    QApplication::processEvents();
    QScrollArea* canvas = settings_canvas(h);
    EXPECT_FALSE(canvas->horizontalScrollBar()->isVisible());
    // The last control can be scrolled to.
    QWidget* last = child<QPushButton>(child<SettingsFrame>(h.app->appmaster, "frm_settings"),
                                       "btn_firmware_update");
    canvas->ensureWidgetVisible(last, 0, 0);
    EXPECT_TRUE(in_sight(h, last));
}

struct BannerCase {
    WindowSize size;
    bool advanced;
};

class BannerAlone : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerAlone, KeepsItsRowsCompactAndItsHeightFromStartToTheFirstData) {
    AppHarness h;
    for (const auto& entry : h.app->widget_state.state)
        if (entry.menu) h.app->widget_toggle(entry.name);
    BannerFrame& banner = *child<BannerFrame>(h.app->appmaster, "frm_banner");
    if (!GetParam().advanced) banner.toggle_advanced();
    show_at(h, GetParam().size);

    // No row of the window grows: the banner has only the height its rows need.
    const int start = banner.height();
    EXPECT_EQ(start, banner.sizeHint().height());
    EXPECT_LT(start, GetParam().size.height / 4);

    testing::PtyPair line;
    testing::open_serial(h.app->session, line);
    GNSSStatus& status = h.app->gnss_status;
    status.siv = 12;
    status.sip = 9;
    status.used_gps = 5;
    status.used_gln = 4;
    status.pdop = 1.4;
    status.hdop = 0.8;
    status.vdop = 1.1;
    status.fix = "3D";
    banner.data_arrived(h.app->monotonic_clock());  // as with the message that gave them
    h.app->refresh_widgets();
    QApplication::processEvents();
    EXPECT_EQ(banner.height(), start);
    EXPECT_EQ(child<QLabel>(&banner, "lbl_sip")->text(), "09");
}

INSTANTIATE_TEST_SUITE_P(UsualScreens, BannerAlone,
                         ::testing::Values(BannerCase{{1280, 800}, true},
                                           BannerCase{{1280, 800}, false},
                                           BannerCase{{1600, 1000}, true}));

}  // namespace
}  // namespace orbiscope

namespace orbiscope {
namespace {

// The first size: each canvas at least at its nominal size when the screen has room for that,
// else the whole screen; never more than the screen.
TEST(FirstWindowSize, CanvasesAtTheirNominalSizeOrTheWholeScreen) {
    AppHarness h;
    h.app->show_window();
    QApplication::processEvents();
    const QRect room = h.window->screen()->availableGeometry();
    EXPECT_LE(h.window->width(), room.width());
    EXPECT_LE(h.window->height(), room.height());
    if (h.window->isMaximized()) {
        // Less the window frame's few pixels.
        EXPECT_GE(h.window->width(), room.width() - 8);
        EXPECT_GE(h.window->height(), room.height() - 8);
        return;
    }
    for (const char* name : {"frm_satview", "frm_graphview", "frm_scatterview"}) {
        SCOPED_TRACE(name);
        const auto* canvas = child<QWidget>(child<QWidget>(h.app->appmaster, name), "canvas");
        EXPECT_GE(canvas->width(), canvas->sizeHint().width());
        EXPECT_GE(canvas->height(), canvas->sizeHint().height());
    }
}

// Made as small as it goes, the window still shows a plot one can read points on.
TEST(FirstWindowSize, TheScatterPlotKeepsARealSizeInTheSmallestWindow) {
    AppHarness h;
    show_at(h, {1, 1});
    const QWidget* canvas =
        child<QWidget>(child<QWidget>(h.app->appmaster, "frm_scatterview"), "canvas");
    EXPECT_GE(canvas->width(), 100);
    EXPECT_GE(canvas->height(), 100);
}

// The window takes the size asked for in one step, whatever size it had: the banner's labels,
// sized for the wider window, do not hold it.
TEST(WindowShrinks, ToTheSizeAskedForAtOnce) {
    AppHarness h;
    show_at(h, {3000, 1000});
    for (const WindowSize size :
         {WindowSize{1280, 800}, WindowSize{2400, 900}, WindowSize{1024, 700}}) {
        show_at(h, size);
        QApplication::processEvents();
        EXPECT_EQ(h.window->width(), size.width);
        EXPECT_EQ(h.window->height(), size.height);
    }
    const auto* settings = child<QWidget>(h.app->appmaster, "frm_settings");
    EXPECT_LE(settings->mapTo(h.window, QPoint(settings->width(), 0)).x(), h.window->width())
        << "the settings column stays on the screen";
}

}  // namespace
}  // namespace orbiscope
