// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons that show an icon, alone or above a short word, say what they do in a tooltip;
// the fold buttons say what the next click will do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "orbiscope/core/shortcuts.h"
#include "orbiscope/displays/banner_frame.h"
#include "panels/panel_fixture.h"
#include "support/signal_wait.h"

namespace orbiscope {
namespace {

using namespace testing;

// Two of these buttons share the object name btn_toggle, so each is looked up under its own panel
// rather than from the window.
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
    // Seven buttons give seven tips. Removing duplicates shortens the list as soon as two buttons
    // share a text, so a copied tooltip fails the size check even though it is not empty.
    QStringList tips;
    for (const QAbstractButton* button : buttons) {
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->text().toStdString();
        tips << button->toolTip();
    }
    tips.removeDuplicates();
    EXPECT_EQ(tips.size(), std::size(buttons));  // each says its own thing
}

// Two clicks return a fold to its starting state, so the tooltip has to change on the first and
// come back exactly on the second. The wording itself is left open, and either starting state will
// do.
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

// The main actions have keys, and the buttons name them; Tab reaches every control.
TEST(Keyboard, MainActionsHaveKeysNamedInTheirTooltips) {
    // The window has to be active before any key is sent, because Qt delivers a shortcut only in
    // the active window. Activation is up to the window system and may come later, hence the wait.
    AppHarness h;
    h.window->show();
    h.window->activateWindow();
    ASSERT_TRUE(wait_for(qApp, &QGuiApplication::focusWindowChanged,
                         [&] { return h.window->isActiveWindow(); }));
    SettingsFrame& panel = settings_panel(h);
    const struct {
        const char* button;
        QKeySequence key;
    } cases[] = {
        {"btn_connect", KEY_CONNECT},  {"btn_connect_file", KEY_FILE},
        {"btn_disconnect", KEY_STOP},  {"btn_clear", KEY_CLEAR},
        {"btn_send_command", KEY_SET}, {"btn_read_device", KEY_READ_DEVICE},
    };
    QList<QKeySequence> keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = child<QAbstractButton>(&panel, c.button);
        EXPECT_EQ(button->shortcut(), c.key);
        // The tooltip must end with the key as the platform writes it, for example "(Ctrl+L)" for
        // KEY_CLEAR on Linux. Comparing with a fixed string would fail where modifiers are shown
        // as symbols.
        EXPECT_TRUE(button->toolTip().endsWith(
            QStringLiteral("(%1)").arg(c.key.toString(QKeySequence::NativeText))));
        // The focus policy is a set of flags, so the mask accepts Qt::StrongFocus as well as plain
        // Qt::TabFocus, and rejects Qt::ClickFocus and Qt::NoFocus.
        EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
        keys << c.key;
    }
    for (const char* radio : {"rad_nmea", "rad_kltr"})
        EXPECT_NE(child<QRadioButton>(&panel, radio)->focusPolicy() & Qt::TabFocus, 0) << radio;
    EXPECT_NE(child<QToolButton>(&serial_panel(h), "btn_refresh")->focusPolicy() & Qt::TabFocus, 0);
    // The configuration keys sit on the File menu's actions.
    for (const QKeySequence& key : {KEY_SAVE_CONFIG, KEY_LOAD_CONFIG}) {
        bool found = false;
        // Actions are searched at any depth below the window, and one with the key is enough.
        for (const QAction* action : h.window->findChildren<QAction*>())
            found = found || action->shortcut() == key;
        EXPECT_TRUE(found) << key.toString().toStdString();
        keys << key;
    }
    // Six button keys and two configuration keys must leave eight in the set. Qt treats a key
    // shared by two enabled shortcuts as ambiguous and triggers neither action.
    EXPECT_EQ(QSet<QKeySequence>(keys.begin(), keys.end()).size(), keys.size()) << "no key twice";

    // A key does what its button does: Ctrl+L clears like CLEAR.
    h.app->set_status("Settings messages sent");
    // The spy has to exist before the key is sent, since it records only later signals. The count
    // is looked at before waiting because a signal that has already come would leave wait()
    // running until its timeout.
    QSignalSpy cleared(&panel, &SettingsFrame::displays_reset);
    QTest::keySequence(h.window, KEY_CLEAR);
    // A key clicks its button as the mouse would, pressed for a moment.
    ASSERT_TRUE(cleared.size() == 1 || cleared.wait());
    EXPECT_EQ(status_message(h), "") << "what was sent is cleared with the displays";
}

TEST(Keyboard, GesturesAndCopyingSaySo) {
    AppHarness h;
    h.window->show();
    auto* console = child<QPlainTextEdit>(h.app->appmaster, "txt_console");
    EXPECT_FALSE(console->viewport()->toolTip().isEmpty());
    // A text edit receives its mouse events through its viewport, so the double click goes there
    // and not to the console widget.
    QTest::mouseDClick(console->viewport(), Qt::LeftButton);
    EXPECT_EQ(status_message(h), "Console copied to the clipboard");
}

TEST(Keyboard, TypingAUserPortOffersItAtOnce) {
    AppHarness h;
    h.window->show();
    auto* entry = child<QLineEdit>(&serial_panel(h), "ent_userport");
    auto* list = child<QListWidget>(&serial_panel(h), "lbx_port");
    // Counting from the present length keeps the test independent of the ports already listed.
    const int before = list->count();
    // No Return follows the text. The twelve characters may add only one entry between them, and
    // it must stand first.
    QTest::keyClicks(entry, "/dev/ttyUSB7");
    ASSERT_EQ(list->count(), before + 1);
    EXPECT_TRUE(list->item(0)->text().startsWith("/dev/ttyUSB7"));
}

}  // namespace
}  // namespace orbiscope
