// SPDX-License-Identifier: GPL-3.0-or-later
// The widget registry's layout on the main window's grid and the View menu.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QMenu>
#include <QTemporaryDir>

#include "orbiscope/window/menu_bar.h"
#include "support/app_harness.h"
#include "support/find_child.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;

// The fields stand in the order of getItemPosition's output arguments, and the braced cells in the
// tests rely on it: {2, 0, 1, 4} is row 2, column 0, one row high and four columns wide.
struct Cell {
    int row, col, rowspan, colspan;
    bool operator==(const Cell&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints the cell's
// numbers instead of its raw bytes. It must stay in the namespace of Cell.
std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "(row " << c.row << ", col " << c.col << ", span " << c.rowspan << "x" << c.colspan
              << ")";
}

// The grid cell of a widget, or nothing when it is not on the grid.
std::optional<Cell> cell(const AppHarness& h, const QString& name) {
    const int index = h.app->grid()->indexOf(h.app->widget_state.entry(name).frame);
    // indexOf gives -1 for a widget the layout does not hold, so a hidden widget compares equal to
    // std::nullopt.
    if (index < 0) return std::nullopt;
    Cell c{};
    h.app->grid()->getItemPosition(index, &c.row, &c.col, &c.rowspan, &c.colspan);
    return c;
}

// Drops the mnemonic marks, so "H&ide Settings" reads "Hide Settings". An action without text
// stays in as an empty string, which keeps the list positions equal to those in actions().
QStringList view_labels(const AppHarness& h) {
    QStringList labels;
    for (QAction* action : child<MenuBar>(h.app->appmaster, "menu")->view_menu->actions())
        labels << action->text().remove(QLatin1Char('&'));
    return labels;
}

std::vector<int> stretches(QGridLayout* grid, bool columns) {
    std::vector<int> out;
    // Six covers the default grid: the banner spans columns 0 to 5 and the status bar sits in row
    // 5.
    for (int i = 0; i < 6; ++i)
        out.push_back(columns ? grid->columnStretch(i) : grid->rowStretch(i));
    return out;
}

class Layout : public ::testing::Test {
  protected:
    AppHarness h;
};

TEST_F(Layout, DefaultLayout) {
    EXPECT_EQ(cell(h, "Banner"), (Cell{0, 0, 1, 6}));
    // Four rows from row 1 end at row 4, just above the status bar.
    EXPECT_EQ(cell(h, "Settings"), (Cell{1, 5, 4, 1}));
    EXPECT_EQ(cell(h, "Status"), (Cell{5, 0, 1, 6}));
    EXPECT_EQ(cell(h, "Sky View"), (Cell{1, 0, 1, 1}));
    EXPECT_EQ(cell(h, "Levels"), (Cell{1, 1, 1, 1}));
    EXPECT_EQ(cell(h, "Scatter Plot"), (Cell{1, 2, 1, 1}));
    EXPECT_EQ(cell(h, "Console"), (Cell{2, 0, 1, 4}));
    // Only the columns and rows under the four dynamic widgets carry weight. The settings column,
    // 5, has none and so leaves the spare width to columns 0 to 3.
    EXPECT_EQ(stretches(h.app->grid(), true), (std::vector<int>{5, 5, 5, 5, 0, 0}));
    EXPECT_EQ(stretches(h.app->grid(), false), (std::vector<int>{0, 5, 5, 0, 0, 0}));
    // Banner and Status have no entry here. Other tests use these positions: 1 is Sky View, 2
    // Levels, 4 Console and 5 Reset Layout.
    EXPECT_EQ(view_labels(h),
              (QStringList{"Hide Settings", "Hide Sky View", "Hide Levels", "Hide Scatter Plot",
                           "Hide Console", "Reset Layout", "", "Stream Statistics", "Charts"}));
    // The underlined letter is the second one.
    EXPECT_EQ(child<MenuBar>(h.app->appmaster, "menu")->view_menu->actions().at(0)->text(),
              "H&ide Settings");
}

TEST_F(Layout, StatusBarSticksToTheBottom) {
    // itemAt takes the position in the layout's item list, not a row or column, hence the lookup
    // first.
    const int index = h.app->grid()->indexOf(h.app->widget_state.entry("Status").frame);
    EXPECT_EQ(h.app->grid()->itemAt(index)->alignment(), Qt::AlignBottom);
}

// The widgets after the hidden one close the gap, each one column to the left, while the console
// keeps its row and its full four columns.
TEST_F(Layout, HidingSkyViewMovesTheOthersLeft) {
    h.app->widget_toggle("Sky View");
    EXPECT_EQ(cell(h, "Sky View"), std::nullopt);
    EXPECT_EQ(cell(h, "Levels"), (Cell{1, 0, 1, 1}));
    EXPECT_EQ(cell(h, "Scatter Plot"), (Cell{1, 1, 1, 1}));
    EXPECT_EQ(cell(h, "Console"), (Cell{2, 0, 1, 4}));
    EXPECT_EQ(view_labels(h).at(1), "Show Sky View");
    EXPECT_EQ(h.app->configuration.get("Sky View"), false);
}

TEST_F(Layout, HidingLevelsKeepsConsoleInRowTwo) {
    h.app->widget_toggle("Levels");
    EXPECT_EQ(cell(h, "Scatter Plot"), (Cell{1, 1, 1, 1}));
    EXPECT_EQ(cell(h, "Console"), (Cell{2, 0, 1, 4}));
}

// The console moves up only once row 1 has none of the small widgets left. Row 2 then loses its
// weight, but columns 0 to 3 keep theirs because the console still spans them.
TEST_F(Layout, HidingTheThreeSmallWidgetsPutsTheConsoleInRowOne) {
    for (const char* name : {"Sky View", "Levels", "Scatter Plot"}) h.app->widget_toggle(name);
    EXPECT_EQ(cell(h, "Console"), (Cell{1, 0, 1, 4}));
    EXPECT_EQ(stretches(h.app->grid(), false), (std::vector<int>{0, 5, 0, 0, 0, 0}));
    EXPECT_EQ(stretches(h.app->grid(), true), (std::vector<int>{5, 5, 5, 5, 0, 0}));
}

// Settings, Banner and Status are still shown but add no weight. QGridLayout keeps a stretch until
// it is set again, so the earlier 5s must be put back to 0.
TEST_F(Layout, HidingAllFourDynamicWidgetsLeavesNoWeight) {
    for (const char* name : {"Sky View", "Levels", "Scatter Plot", "Console"})
        h.app->widget_toggle(name);
    EXPECT_EQ(stretches(h.app->grid(), false), (std::vector<int>(6, 0)));
    EXPECT_EQ(stretches(h.app->grid(), true), (std::vector<int>(6, 0)));
}

TEST_F(Layout, ToggleTwiceRestoresTheLayoutAndTheStoreFollows) {
    h.app->widget_toggle("Console");
    EXPECT_EQ(cell(h, "Console"), std::nullopt);
    EXPECT_EQ(h.app->configuration.get("Console"), false);
    EXPECT_EQ(view_labels(h).at(4), "Show Console");
    h.app->widget_toggle("Console");
    EXPECT_EQ(cell(h, "Console"), (Cell{2, 0, 1, 4}));
    EXPECT_EQ(h.app->configuration.get("Console"), true);
    EXPECT_EQ(view_labels(h).at(4), "Hide Console");
}

TEST_F(Layout, ViewMenuEntriesToggleTheirWidget) {
    child<MenuBar>(h.app->appmaster, "menu")->view_menu->actions().at(2)->trigger();  // Levels
    EXPECT_FALSE(h.app->widget_state.is_visible("Levels"));
    child<MenuBar>(h.app->appmaster, "menu")->view_menu->actions().at(5)->trigger();  // Reset
                                                                                      // Layout
    EXPECT_TRUE(h.app->widget_state.is_visible("Levels"));
}

TEST_F(Layout, ResetLayoutShowsEverythingIncludingBannerAndStatus) {
    // Every widget starts visible, so one toggle hides each. The loop walks the registry itself,
    // so a toggle may change an entry but must not add or remove one.
    for (const auto& entry : h.app->widget_state.state) h.app->widget_toggle(entry.name);
    EXPECT_EQ(cell(h, "Banner"), std::nullopt);
    h.app->widget_reset();
    for (const auto& entry : h.app->widget_state.state) {
        EXPECT_TRUE(entry.visible);
        EXPECT_EQ(h.app->configuration.get(entry.name.toStdString()), true);
    }
    EXPECT_EQ(cell(h, "Banner"), (Cell{0, 0, 1, 6}));
    EXPECT_EQ(cell(h, "Console"), (Cell{2, 0, 1, 4}));
}

// Every widget is false in the file, Status included, yet the load still puts Status on the grid.
TEST(LayoutFromFile, AllHiddenShowsOnlyStatusAndShowLabels) {
    AppHarness h;
    QTemporaryDir dir;
    const QString path = dir.filePath("hidden.json");
    for (const auto& entry : h.app->widget_state.state)
        h.app->configuration.set(entry.name.toStdString(), false);
    ASSERT_EQ(h.app->configuration.savefile(path), "");
    // Queued first, because load_config takes its path from the harness's dialogs.
    h.dialogs->paths.push_back(path);
    h.app->load_config();  // File, Load
    for (const auto& entry : h.app->widget_state.state)
        EXPECT_EQ(cell(h, entry.name).has_value(), entry.name == "Status");
    EXPECT_EQ(view_labels(h),
              (QStringList{"Show Settings", "Show Sky View", "Show Levels", "Show Scatter Plot",
                           "Show Console", "Reset Layout", "", "Stream Statistics", "Charts"}));
}

}  // namespace
}  // namespace orbiscope
