// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/menu_bar.h"

#include <QFontDatabase>
#include <QMenu>

#include "orbiscope/core/globals.h"
#include "orbiscope/core/shortcuts.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/window/app.h"

namespace orbiscope {

// Builds the File, View and Help menus and ties their entries to the App's slots and dialogs.
// Labels pass through underlined(), which doubles any ampersand in the text before it inserts its
// own marker, since the marker would otherwise be doubled too; "Help" with index 0 becomes
// "&Help". The View menu is generated from the App's widget registry, so the registry must be
// filled before the menu bar is constructed.
QString underlined(const QString& label, int index) {
    QString escaped = label;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped.left(index) + QLatin1Char('&') + escaped.mid(index);
}

MenuBar::MenuBar(App& app, QWidget* parent) : QMenuBar(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));

    // Alt and the first letter opens each menu.
    QMenu* file_menu = addMenu(underlined(strings::MENU_FILE, 0));
    file_menu->addAction(underlined(strings::MENU_SAVE, 5), &app, &App::save_config)
        ->setShortcut(KEY_SAVE_CONFIG);
    file_menu->addAction(underlined(strings::MENU_LOAD, 5), &app, &App::load_config)
        ->setShortcut(KEY_LOAD_CONFIG);
    file_menu->addAction(underlined(strings::MENU_EXPORT, 0), &app, &App::export_recording);
    // The text after the tab shows as the accelerator; the App binds the key itself.
    file_menu->addAction(
        underlined(strings::MENU_EXIT, 1) + QLatin1Char('\t') + strings::MENU_EXIT_KEY, &app,
        &App::on_exit);

    view_menu = addMenu(underlined(strings::MENU_VIEW, 0));
    for (const auto& entry : app.widget_state.state) {
        // Widgets without a menu entry are skipped, so a position in this menu can differ from the
        // position in the registry.
        if (!entry.menu) continue;
        // Copied because the action's lambda runs long after the loop variable is gone.
        const QString name = entry.name;
        view_menu->addAction(QString(), &app, [&app, name] { app.widget_toggle(name); });
    }
    view_menu->addAction(underlined(strings::MENU_RESET, 1), &app, &App::widget_reset);
    view_menu->addSeparator();
    // start_dialog() needs a name, which a lambda supplies; the App is captured by reference and
    // must outlive the menu.
    view_menu->addAction(underlined(strings::MENU_STATISTICS, 7), &app,
                         [&app] { app.start_dialog(DLGTSTATS); });
    view_menu->addAction(underlined(strings::MENU_CHARTS, 0), &app,
                         [&app] { app.start_dialog(DLGTCHARTS); });

    QMenu* help_menu = addMenu(underlined(strings::MENU_HELP, 0));
    help_menu->addAction(underlined(strings::MENU_ABOUT, 1), &app,
                         [&app] { app.start_dialog(DLGTABOUT); });
}

}  // namespace orbiscope
