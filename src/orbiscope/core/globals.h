// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Constants shared by the GUI: status colours, widget names, layout and
// refresh limits, dialog sizes and the defaults of the settings store.
#include <QString>

namespace orbiscope {

// Status colours: Tk/X11 colour names.
inline const QString OKCOL = QStringLiteral("green");
inline const QString ERRCOL = QStringLiteral("salmon");

// Widget registry names, in registry order; they are settings keys too.
inline const QString WDGBANNER = QStringLiteral("Banner");
inline const QString WDGSETTINGS = QStringLiteral("Settings");
inline const QString WDGSTATUS = QStringLiteral("Status");
inline const QString WDGSKYVIEW = QStringLiteral("Sky View");
inline const QString WDGLEVELS = QStringLiteral("Levels");
inline const QString WDGSCATTER = QStringLiteral("Scatter Plot");
inline const QString WDGCONSOLE = QStringLiteral("Console");

// Dialog registry names; a dialog's name is also its window title.
inline const QString DLGTABOUT = QStringLiteral("About Orbiscope for Keltara");
inline const QString DLGTSTATS = QStringLiteral("Stream Statistics");
inline const QString DLGTCHARTS = QStringLiteral("Charts");

// Widget refresh throttle, in seconds.
inline constexpr double GUI_UPDATE_INTERVAL = 0.05;
inline constexpr double MIN_GUI_UPDATE_INTERVAL = 0.05;

// Layout: dynamic widgets flow across MAXCOLSPAN columns; rows 0 to MAXROWSPAN + 1 exist.
inline constexpr int MAXCOLSPAN = 4;
inline constexpr int MAXROWSPAN = 4;
inline constexpr int LAYOUT_PADDING = 2;  // pixels around every widget
inline constexpr int LAYOUT_WEIGHT = 5;   // stretch of the columns and rows of dynamic widgets

// Shared font sizes, in points.
inline constexpr int FONT_VSM = 8;
inline constexpr int FONT_SM = 10;
inline constexpr int FONT_MD = 12;
inline constexpr int FONT_MD2 = 14;
inline constexpr int FONT_LG = 18;

// Common dialog frame: default requested size and the share of the screen a dialog may use.
inline constexpr int MINHEIGHT = 600;
inline constexpr int MINWIDTH = 800;
inline constexpr double SCREENSCALE = 0.8;

// Status bar and dialog status line limits, in characters.
inline constexpr int CONNECTION_TEXT_LIMIT = 100;
inline constexpr int STATUS_TEXT_LIMIT = 200;
inline constexpr int DIALOG_STATUS_LIMIT = 120;

// Settings file.
inline const QString CONFIGNAME = QStringLiteral("orbiscope_config.json");
// Larger settings files are refused unread: a real one is a few kilobytes.
inline constexpr qint64 CONFIG_MAX_BYTES = 4 * 1024 * 1024;
// Deeper nesting is refused, so no value is too deep to write back or to show in a message.
inline constexpr int CONFIG_MAX_DEPTH = 64;

// Defaults of the settings store.
inline constexpr const char* RCVR_CONNECTION = "USB,UART1";
inline constexpr const char* DDD = "DD.D";
inline constexpr const char* UMM = "Metric m/s";
inline constexpr const char* PARITY_NONE = "N";

// Application artwork (Qt resources).
inline const QString ICON_APP = QStringLiteral(":/resources/app-128.png");
inline const QString IMG_LOGO = QStringLiteral(":/resources/logo.png");
// Settings panel buttons: 24-pixel connection icons, 16-pixel refresh and fold icons.
inline const QString ICON_USBUART = QStringLiteral(":/resources/button-usbuart-24.png");
inline const QString ICON_FILE = QStringLiteral(":/resources/button-file-24.png");
inline const QString ICON_SOCKET_BUTTON = QStringLiteral(":/resources/button-socket-24.png");
inline const QString ICON_STOP = QStringLiteral(":/resources/button-stop-24.png");
inline const QString ICON_CLEAR = QStringLiteral(":/resources/button-clear-24.png");
inline const QString ICON_REFRESH = QStringLiteral(":/resources/button-refresh-16.png");
inline const QString ICON_ADVANCED_SHOW = QStringLiteral(":/resources/button-expand-16.png");
inline const QString ICON_ADVANCED_HIDE = QStringLiteral(":/resources/button-contract-16.png");

// Units and position formats of the displays (settings units_s and degreesformat_s).
inline constexpr const char* UMK = "Metric kmph";
inline constexpr const char* UI = "Imperial mph";
inline constexpr const char* UIK = "Imperial knots";
inline constexpr const char* DMM = "DM.M";
inline constexpr const char* DMS = "D.M.S";
inline constexpr const char* ECEF = "ECEF";

// Banner artwork (Qt resources).
inline const QString ICON_SERIAL = QStringLiteral(":/resources/icon-serial.png");
inline const QString ICON_LOGREAD = QStringLiteral(":/resources/icon-logread.png");
inline const QString ICON_SOCKET = QStringLiteral(":/resources/icon-socket.png");
inline const QString ICON_DISCONN = QStringLiteral(":/resources/icon-disconn.png");
inline const QString ICON_EXPAND = QStringLiteral(":/resources/icon-expand.png");
inline const QString ICON_CONTRACT = QStringLiteral(":/resources/icon-contract.png");

}  // namespace orbiscope
