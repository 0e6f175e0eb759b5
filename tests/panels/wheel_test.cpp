// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolling the settings panel with the mouse wheel changes no setting: a box takes the wheel
// only once the user has clicked into it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "orbiscope/core/list_spin_box.h"
#include "panels/panel_fixture.h"
#include "support/signal_wait.h"

namespace orbiscope {
namespace {

using namespace testing;

// One notch of the wheel over `widget`; true when the widget took it.
bool wheel(QWidget* widget, int notches = -1) {
    // The event needs the position twice, in the widget's own coordinates and in global ones; the
    // centre is inside the widget whatever its size.
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    // Qt counts 120 for a notch, so the default of -1 gives an angle delta of -120, which scrolls
    // down, and 1 gives 120, a step up.
    QWheelEvent event(inside, widget->mapToGlobal(inside), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the accepted flag can be read straight after it.
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

class Wheel : public ::testing::Test {
  protected:
    void SetUp() override {
        h.window->show();
        h.window->activateWindow();
        // Activation is asynchronous, and without an active window the hasFocus() checks of the
        // tests would fail.
        ASSERT_TRUE(wait_for(qApp, &QGuiApplication::focusWindowChanged,
                             [&] { return h.window->isActiveWindow(); }));
        // The pointer is over the panel; nothing in it has been clicked.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    }
    // Twenty ports are meant to overflow the list, since a list that fits has no scroll range to
    // test.
    AppHarness h{std::nullopt, many_ports()};

    static std::vector<PortRecord> many_ports() {
        std::vector<PortRecord> ports;
        for (int i = 0; i < 20; ++i)
            ports.push_back({QString("/dev/ttyS%1").arg(i, 2, 10, QChar('0')), "Port", ""});
        return ports;
    }
};

TEST_F(Wheel, UnfocusedSpinBoxesPassTheWheelOnAndKeepTheirValues) {
    const auto boxes = settings_panel(h).findChildren<ListSpinBox*>();
    // Without a minimum count, a search that found no boxes would pass the loop below unnoticed.
    ASSERT_GE(boxes.size(), 10);
    const nlohmann::ordered_json before = h.app->configuration.settings();
    for (ListSpinBox* box : boxes) {
        const QString text = box->current_text();
        EXPECT_FALSE(wheel(box)) << text.toStdString();
        EXPECT_EQ(box->current_text(), text);
        // WheelFocus is several bits that include those of StrongFocus, so the masked value is
        // compared with the whole of it: a StrongFocus box gives a non-zero mask and still passes.
        EXPECT_NE(box->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
    }
    EXPECT_EQ(h.app->configuration.settings(), before);
}

TEST_F(Wheel, AClickedSpinBoxStepsWithTheWheel) {
    ListSpinBox* units = child<ListSpinBox>(&settings_panel(h), "spn_units");
    QTest::mouseClick(units->findChild<QLineEdit*>(), Qt::LeftButton);
    ASSERT_TRUE(units->hasFocus());
    EXPECT_TRUE(wheel(units, 1));
    EXPECT_EQ(stored(h, setting::UNITS), "Imperial knots");
}

TEST_F(Wheel, TheUnfocusedPortListDoesNotScroll) {
    QListWidget* list = child<QListWidget>(&serial_panel(h), "lbx_port");
    QScrollBar* bar = list->verticalScrollBar();
    // With no range the bar would stay at 0 in any case and the check below would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    EXPECT_FALSE(wheel(list->viewport()));
    EXPECT_EQ(bar->value(), 0);

    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    wheel(list->viewport());
    EXPECT_GT(bar->value(), 0);
}

}  // namespace
}  // namespace orbiscope
