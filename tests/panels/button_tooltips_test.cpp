// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons that show an icon, alone or above a short word, say what they do in a tooltip;
// the fold buttons say what the next click will do.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "orbiscope/displays/banner_frame.h"
#include "panels/panel_fixture.h"

namespace orbiscope {
namespace {

using namespace testing;

TEST(ButtonTooltips, EveryIconButtonExplainsItself) {
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    const QAbstractButton* buttons[] = {
        child<QToolButton>(&serial_panel(h), "btn_refresh"),
        child<QToolButton>(&serial_panel(h), "btn_toggle"),
        child<QToolButton>(&panel, "btn_connect"),
        child<QToolButton>(&panel, "btn_connect_file"),
        child<QToolButton>(&panel, "btn_disconnect"),
        child<QToolButton>(&panel, "btn_clear"),
        child<QPushButton>(child<BannerFrame>(h.app->appmaster, "frm_banner"), "btn_toggle"),
    };
    QStringList tips;
    for (const QAbstractButton* button : buttons) {
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->text().toStdString();
        tips << button->toolTip();
    }
    tips.removeDuplicates();
    EXPECT_EQ(tips.size(), std::size(buttons));  // each says its own thing
}

TEST(ButtonTooltips, FoldButtonsNameWhatTheNextClickDoes) {
    AppHarness h;
    h.window->show();
    QAbstractButton* folds[] = {
        child<QToolButton>(&serial_panel(h), "btn_toggle"),
        child<QPushButton>(child<BannerFrame>(h.app->appmaster, "frm_banner"), "btn_toggle")};
    for (QAbstractButton* fold : folds) {
        const QString before = fold->toolTip();
        QTest::mouseClick(fold, Qt::LeftButton);
        EXPECT_NE(fold->toolTip(), before);
        QTest::mouseClick(fold, Qt::LeftButton);
        EXPECT_EQ(fold->toolTip(), before);
    }
}

}  // namespace
}  // namespace orbiscope
