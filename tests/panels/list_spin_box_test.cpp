// SPDX-License-Identifier: GPL-3.0-or-later
// The spin box over a list: read-only, wrapping at both ends, texts outside the list kept.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>

#include "orbiscope/core/list_spin_box.h"
#include "panels/panel_fixture.h"

namespace orbiscope {
namespace {

TEST(ListSpinBox, WrapsAroundAtBothEnds) {
    ListSpinBox box({"a", "b", "c"}, 4);
    QSignalSpy changed(&box, &ListSpinBox::current_text_changed);
    EXPECT_EQ(box.current_text(), "a");
    box.stepBy(-1);
    EXPECT_EQ(box.current_text(), "c");
    box.stepBy(1);
    EXPECT_EQ(box.current_text(), "a");
    box.stepBy(5);
    EXPECT_EQ(box.current_text(), "c");
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.at(0).at(0).toString(), "c");
    EXPECT_TRUE(box.isReadOnly());
    EXPECT_TRUE(box.wrapping());
}

TEST(ListSpinBox, ShowsAStoredTextOutsideTheListUntilStepped) {
    ListSpinBox box({"200", "500", "100"}, 6);
    QSignalSpy changed(&box, &ListSpinBox::current_text_changed);
    box.set_current_text("750");
    EXPECT_EQ(box.current_text(), "750");
    EXPECT_TRUE(changed.isEmpty());  // only the user's steps are changes
    box.stepBy(-1);
    EXPECT_EQ(box.current_text(), "100");
    box.set_current_text("750");
    box.stepBy(1);
    EXPECT_EQ(box.current_text(), "200");
}

TEST(ListSpinBox, EmptyListNeverSteps) {
    ListSpinBox box({}, 4);
    box.stepBy(1);
    EXPECT_EQ(box.current_text(), "");
}

// Every entry of every box in the window shows whole: "Hex Tabular" once read "łex Tabular".
TEST(ListSpinBox, EveryEntryFitsInTheMainWindow) {
    testing::AppHarness h;
    h.window->show();
    const auto boxes = h.window->findChildren<ListSpinBox*>();
    ASSERT_FALSE(boxes.isEmpty());
    for (ListSpinBox* box : boxes) {
        QLineEdit* edit = box->findChild<QLineEdit*>();
        const int room = edit->contentsRect().width() - 4;  // the line edit's margins
        for (const QString& value : box->values())
            EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(value)) << value.toStdString();
    }
}

}  // namespace
}  // namespace orbiscope
