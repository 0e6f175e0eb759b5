// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar, the common dialog frame and the About dialog.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "orbiscope/build_config.h"
#include "orbiscope/core/colours.h"
#include "orbiscope/window/about_dialog.h"
#include "orbiscope/window/status_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/link_catcher.h"
#include "support/signal_wait.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;

// One text length against one field. limit is the number of characters the field keeps, and it
// also picks the field: 200 means the message, other values the connection. cut tells whether the
// text is expected to lose its start.
struct TruncationCase {
    const char* name;
    int length;
    int limit;
    bool cut;
};

class StatusBarTruncation : public ::testing::TestWithParam<TruncationCase> {};

// A text whose every character position is recognisable.
QString numbered(int length) {
    QString text;
    // The letters run a to z and start again, so a cut at the wrong end or one place off changes
    // the text. The last 200 of 250 characters start at index 50, and 50 % 26 = 24 gives 'y'.
    for (int i = 0; i < length; ++i) text += QChar('a' + i % 26);
    return text;
}

TEST_P(StatusBarTruncation, KeepsTheEnd) {
    AppHarness h;
    const auto& c = GetParam();
    const QString text = numbered(c.length);
    // The two leading spaces and the dots do not count towards the limit. A text of 201 characters
    // loses one and shows 5 + 200 = 205.
    const QString expected = c.cut ? "  ..." + text.right(c.limit) : "  " + text;
    if (c.limit == 200) {
        h.app->set_status(text);
        EXPECT_EQ(
            child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
                ->text(),
            expected);
    } else {
        h.app->set_connection(text);
        EXPECT_EQ(
            child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_connection")
                ->text(),
            expected);
    }
}

// The lengths lie on both sides of each limit: exactly 200 or 100 stays whole, one more is cut.
// GoogleTest needs the names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lengths, StatusBarTruncation,
                         ::testing::Values(TruncationCase{"message_250", 250, 200, true},
                                           TruncationCase{"message_200", 200, 200, false},
                                           TruncationCase{"message_201", 201, 200, true},
                                           TruncationCase{"connection_101", 101, 100, true},
                                           TruncationCase{"connection_100", 100, 100, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusBar, EmptyColourKeepsThePreviousOne) {
    AppHarness h;
    QLabel* label =
        child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status");
    h.app->set_status("bad", ERRCOL);
    // Goes to the bar directly with an empty colour: the text must change while the colour of the
    // call before stays.
    child<StatusFrame>(h.app->appmaster, "frm_status")->set_status("still bad", "");
    EXPECT_EQ(label->text(), "  still bad");
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor("salmon"));
    EXPECT_EQ(label->font().pointSize(), 12);
}

// WCAG contrast ratio of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b) {
    // Relative luminance: each sRGB channel is made linear, then weighted. The weights add up to
    // 1, so black gives 0 and white 1.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The larger value goes on top, so the order of the arguments does not matter. White on black
    // gives 1.05 / 0.05 = 21, equal colours give 1, and the 0.05 keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(StatusBar, OutcomeColoursAreReadableOnItsBackground) {
    AppHarness h;
    // The window is shown so that the labels have their laid-out geometry before a pixel is picked
    // by it.
    h.window->show();
    StatusFrame* bar = child<StatusFrame>(h.app->appmaster, "frm_status");
    for (const QString& name : {OKCOL, ERRCOL}) {
        h.app->set_status("outcome", name);
        h.app->set_connection("connection", name);
        // Taken after both fields are set, so one picture serves both labels. Label geometry is
        // used below directly as pixel positions, which needs the labels to lie in the bar's own
        // coordinates and a device pixel ratio of 1.
        const QImage image = bar->grab().toImage();
        for (QLabel* label : {static_cast<QLabel*>(child<ElidedLabel>(bar, "lbl_status")),
                              static_cast<QLabel*>(child<ElidedLabel>(bar, "lbl_connection"))}) {
            const QColor text = label->palette().color(QPalette::WindowText);
            EXPECT_EQ(text, colour(name));
            // The background as drawn, beside the text.
            const QColor ground =
                image.pixelColor(label->geometry().right() - 1, label->geometry().center().y());
            // 4.5 is the least contrast WCAG level AA asks for text of normal size.
            EXPECT_GE(contrast(text, ground), 4.5) << name.toStdString();
        }
    }
}

TEST(StatusBar, TooWideMessageIsElidedAndWholeInTheTooltip) {
    AppHarness h;
    // The field's real width is needed below, both to build a text that is too wide and to check
    // the elided one.
    h.window->show();
    ElidedLabel* label =
        child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status");
    h.app->set_status("short");
    EXPECT_EQ(label->shown_text(), "  short");
    EXPECT_TRUE(label->toolTip().isEmpty());

    // Wider than the field, shorter than the 200-character cut.
    QString text;
    while (label->fontMetrics().horizontalAdvance(text) <= label->width()) text += "word ";
    // Past 200 characters set_status would cut the start of the text, and the checks below would
    // no longer test the eliding alone.
    ASSERT_LE(text.size(), 200);
    h.app->set_status(text);
    // text() keeps the whole message and shown_text() is the elided form, so code that reads the
    // label does not see the ellipsis.
    EXPECT_EQ(label->text(), "  " + text);
    EXPECT_TRUE(label->shown_text().endsWith(QChar(0x2026))) << label->shown_text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->shown_text()),
              label->contentsRect().width());
    // The tooltip has neither the two leading spaces of the label nor the trailing space the loop
    // left.
    EXPECT_EQ(label->toolTip(), text.trimmed());

    // Wide enough again: the tooltip goes.
    h.app->set_status("short again");
    EXPECT_TRUE(label->toolTip().isEmpty());
}

// The arguments after the screen size are the height and then the width wanted. The limit is 80%
// of the screen: 0.8 x 1080 = 864, so 900 is too tall, and the result carries the limits 864 and
// 1536.
TEST(DialogFrame, LowResolutionCheck) {
    EXPECT_EQ(check_lowres({1920, 1080}, 600, 800).lowres, false);
    const LowresCheck tall = check_lowres({1920, 1080}, 900, 800);
    EXPECT_TRUE(tall.lowres);
    EXPECT_EQ(tall.height, 864);
    EXPECT_EQ(tall.width, 1536);
    // The edge of the rule: 0.8 x 249 = 199.2 is below the 200 wanted, while 0.8 x 250 = 200 just
    // fits.
    EXPECT_TRUE(check_lowres({1000, 249}, 200, 200).lowres);
    EXPECT_FALSE(check_lowres({1000, 250}, 200, 200).lowres);
}

class DialogTest : public ::testing::Test {
  protected:
    // Reads the App's dialog table anew on each call. qobject_cast passes a null pointer through,
    // so the result is null while no About dialog is registered.
    AboutDialog* about() const {
        return qobject_cast<AboutDialog*>(h.app->dialog_state.state.at(DLGTABOUT).dlg.data());
    }
    AppHarness h;
};

TEST_F(DialogTest, DialogStatusLineKeepsTheStart) {
    h.app->start_dialog(DLGTABOUT);
    ASSERT_NE(about(), nullptr);
    const QString text = numbered(150);
    about()->set_status(text, ERRCOL);
    // Unlike the main window's status bar, a dialog keeps the start of a long text: the first 120
    // characters and two dots. Exactly 120 stay whole, as the second text shows.
    EXPECT_EQ(child<QLabel>(about(), "lbl_status")->text(), "  " + text.left(120) + "..");
    about()->set_status(numbered(120), "");
    EXPECT_EQ(child<QLabel>(about(), "lbl_status")->text(), "  " + numbered(120));
}

TEST_F(DialogTest, AboutOpensOnceAndAgainAfterClosing) {
    h.app->start_dialog(DLGTABOUT);
    // QPointer turns null when the dialog is destroyed, so it can be watched after the close
    // without dangling.
    QPointer<AboutDialog> first = about();
    ASSERT_TRUE(first);
    h.app->start_dialog(DLGTABOUT);
    // A second request must leave the open dialog in place: the same object, and still only one
    // under the window.
    EXPECT_EQ(about(), first.data());
    EXPECT_EQ(h.window->findChildren<AboutDialog*>().size(), 1);
    EXPECT_EQ(first->windowTitle(), "About Orbiscope for Keltara");

    QTest::mouseClick(child<QPushButton>(first, "btn_close"), Qt::LeftButton);
    // The table entry is cleared by the time the click returns, but the object itself may go
    // later, hence the wait.
    EXPECT_EQ(about(), nullptr);
    ASSERT_TRUE(testing::wait_destroyed(first));
    h.app->start_dialog(DLGTABOUT);
    EXPECT_NE(about(), nullptr);
    about()->close();  // the window's close request
    EXPECT_EQ(about(), nullptr);
}

TEST_F(DialogTest, AboutShowsVersionsAndSupportAddress) {
    h.app->start_dialog(DLGTABOUT);
    QStringList texts;
    for (QLabel* label : about()->findChildren<QLabel*>()) texts << label->text();
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains("Version: 1.2.0"));
    // qVersion() is the version of the Qt library running, which may differ from the one compiled
    // against.
    EXPECT_TRUE(all.contains(QString("Qt: ") + qVersion()));
    EXPECT_TRUE(all.contains("Technical support:"));
    EXPECT_EQ(child<QLabel>(about(), "lbl_email")->text(), build::SUPPORT_EMAIL);
    EXPECT_FALSE(about()->lowres());
    EXPECT_EQ(about()->parentWidget(), h.window.data());  // transient by default
    EXPECT_EQ(child<QPushButton>(about(), "btn_close")->focusPolicy(), Qt::ClickFocus);
}

TEST_F(DialogTest, NonTransientDialogIsAnIndependentWindowClosedAtExit) {
    // Set before the dialog is started, because its parent is chosen when it is made.
    h.app->configuration.set(setting::TRANSIENT_DIALOG, 0);
    h.app->start_dialog(DLGTABOUT);
    QPointer<AboutDialog> dialog = about();
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    // Without a parent, Qt's ownership does not delete the dialog along with the main window, so
    // on_exit has to close it.
    h.app->on_exit();
    ASSERT_TRUE(testing::wait_destroyed(dialog));
}

TEST_F(DialogTest, ClickingTheAddressOpensANewMessageEachTime) {
    // In place before the first click, so that both mailto links end up in its list.
    testing::LinkCatcher catcher("mailto");
    h.app->start_dialog(DLGTABOUT);
    QTest::mouseClick(child<QLabel>(about(), "lbl_email"), Qt::LeftButton);
    QTest::mouseClick(child<QLabel>(about(), "lbl_email"), Qt::RightButton);
    // Both buttons count, so there are two links. It is an ASSERT because the next line reads the
    // first entry.
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].toString(), QString("mailto:") + build::SUPPORT_EMAIL);
    EXPECT_NE(about(), nullptr);
}

TEST_F(DialogTest, TooLargeRequestScrollsInsideAResizableWindow) {
    // The offscreen screen is far smaller than this request.
    // A dialog of fixed size, like the About box.
    ToplevelDialog dialog(DialogPlacement{h.app->appmaster, false, false}, DLGTABOUT, 5000, 5000);
    // 5000 by 5000 is over the 80% limit, so the content goes into a scroll area. The size
    // constraint must then not be SetFixedSize, which would keep the user from resizing the
    // window.
    EXPECT_TRUE(dialog.lowres());
    EXPECT_NE(dialog.findChild<QScrollArea*>(), nullptr);
    EXPECT_NE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
}

}  // namespace
}  // namespace orbiscope
