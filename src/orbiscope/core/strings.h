// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// User-visible texts of the application core.
#include <QString>
#include <QStringList>

namespace orbiscope::strings {

// As inline variables the texts have one object each in the whole program, so many source files
// can include this header without clashing definitions. The marks %1, %2 and so on are filled by
// QString::arg, which takes the lowest number still present, not the first one in reading order; a
// translation or rewording may therefore move them about but must keep their numbers.
inline const QString TITLE = QStringLiteral("Orbiscope for Keltara");

// Menus.
inline const QString MENU_FILE = QStringLiteral("File");
inline const QString MENU_VIEW = QStringLiteral("View");
inline const QString MENU_HELP = QStringLiteral("Help");
inline const QString MENU_SAVE = QStringLiteral("Save Configuration");
inline const QString MENU_LOAD = QStringLiteral("Load Configuration");
// The ellipsis is the single character U+2026, while CHART_EXPORT_PNG and CHART_EXPORT_CSV end in
// three dots, so a search for one spelling misses the other.
inline const QString MENU_EXPORT = QStringLiteral("Export Recording…");
inline const QString EXPORT_INPUT_TITLE = QStringLiteral("Recording to export");
inline const QString EXPORT_OUTPUT_TITLE = QStringLiteral("Export as GPX track or RINEX files");
// The filter texts are names without a pattern, the form qt_filter in ui_dialogs.cpp takes: it
// adds the pattern in brackets itself, so one written here would show twice.
inline const QString FILTER_GPX = QStringLiteral("GPX track");
inline const QString FILTER_RINEX = QStringLiteral("RINEX observation and navigation");
inline const QString EXPORT_PROGRESS = QStringLiteral("Exporting %1…");
inline const QString EXPORT_CANCEL = QStringLiteral("Cancel");
inline const QString EXPORT_BUSY = QStringLiteral("An export is running already");
inline const QString EXPORT_FAILED = QStringLiteral("Export failed: %1");
// The sentence gives no unit for %1, so the amount has to bring its own to read well, as in "120
// epochs written".
inline const QString EXPORT_CANCELLED =
    QStringLiteral("Export cancelled: the files hold what was read up to then (%1 written)");
// Here %2 needs the whole file name, since the text adds no extension, unlike the RINEX message
// below.
inline const QString EXPORT_DONE_GPX = QStringLiteral("Exported %1 track points to %2");
// One arg value fills both places of %2, so it is the common path without an extension: 40 and
// "/tmp/a" give "Exported 40 epochs to /tmp/a.obs and /tmp/a.nav". A value ending in ".obs" would
// read ".obs.obs".
inline const QString EXPORT_DONE_RINEX = QStringLiteral("Exported %1 epochs to %2.obs and %2.nav");
inline const QString MENU_EXIT = QStringLiteral("Exit");
inline const QString MENU_EXIT_KEY = QStringLiteral("Ctrl-Q");
inline const QString MENU_RESET = QStringLiteral("Reset Layout");
inline const QString MENU_ABOUT = QStringLiteral("About");
inline const QString MENU_STATISTICS = QStringLiteral("Stream Statistics");
inline const QString MENU_CHARTS = QStringLiteral("Charts");
inline const QString SHOW = QStringLiteral("Show");
inline const QString HIDE = QStringLiteral("Hide");

// Start-up and settings file outcomes.
inline const QString CONFIG_LOADED = QStringLiteral("Configuration loaded %1");
inline const QString CONFIG_NO_WIDGETS =
    QStringLiteral("WARNING! No widgets are enabled in config file %1 - display will be blank");
inline const QString CONFIG_NOT_FOUND =
    QStringLiteral("Configuration file not found %1, using defaults");
// The two values stand side by side with only a space between them, so any colon or brackets have
// to come with the values.
inline const QString CONFIG_NOT_LOADED =
    QStringLiteral("Configuration not loaded %1 %2, using defaults");
inline const QString CONFIG_SAVED = QStringLiteral("Configuration saved OK");
inline const QString CONFIG_NOT_SAVED = QStringLiteral("Configuration not saved %1");
inline const QString CONFIG_STOP_CONNECTIONS =
    QStringLiteral("WARNING! Stop all active connections before loading configuration");
// This text and the ones for a bad file below start in lower case and have no full stop, so that
// they can stand as the reason inside a longer message; a capital would look wrong in the middle
// of it.
inline const QString CANCELLED = QStringLiteral("cancelled");
inline const QString CONFIG_NOT_OBJECT = QStringLiteral("the file does not hold a JSON object");
// The limit comes in as %1 instead of being written out, so the text stays true when the limit
// changes. The nesting message below does the same for its number of levels.
inline const QString CONFIG_TOO_LARGE = QStringLiteral("the file is larger than %1 bytes");
inline const QString CONFIG_NOT_REGULAR = QStringLiteral("not a regular file");
inline const QString CONFIG_TOO_DEEP = QStringLiteral("values are nested deeper than %1 levels");
// The key comes from a file and may itself hold a percent sign, so both values belong in one
// arg(key, value) call. With chained calls the key "a%2" and the value 5 would go wrong: the first
// call puts "a%2" into the text, the second fills that %2 as well, and the message names the key
// "a5".
inline const QString UNRECOGNISED_SETTING = QStringLiteral("Unrecognised setting \"%1\": %2");
// %1 the type word (int, float, bool, dict, list, tuple, str), %2 the key, %3 the value.
inline const QString INVALID_VALUE = QStringLiteral("Invalid %1 value for %2: %3");
inline const QString WELCOME = QStringLiteral("Welcome to Orbiscope for Keltara!");
inline const QString MQAPIKEY_PLACEHOLDER =
    QStringLiteral("Enter your web-map service API key here");

// File dialogs.
inline const QString OPEN_FILE_TITLE = QStringLiteral("Open %1 File");
inline const QString SAVE_CONFIG_TITLE = QStringLiteral("Config File");
inline const QString FILTER_CONFIG = QStringLiteral("config files");
inline const QString FILTER_ALL = QStringLiteral("all files");

// Stream statistics window.
inline const QString STATS_MESSAGE = QStringLiteral("Message");
inline const QString STATS_STREAM = QStringLiteral("Stream");
inline const QString STATS_COUNT = QStringLiteral("Count");
inline const QString STATS_RATE = QStringLiteral("Per second");
// The prefix keeps the rows of the two protocols apart even where %1 is the same for both.
inline const QString STATS_KLTR = QStringLiteral("KLTR %1");
inline const QString STATS_NMEA = QStringLiteral("NMEA %1");
inline const QString STATS_BYTES = QStringLiteral("Bytes");
inline const QString STATS_KLTR_CHECKSUM = QStringLiteral("KLTR checksum failures");
inline const QString STATS_NMEA_CHECKSUM = QStringLiteral("NMEA checksum failures");
inline const QString STATS_UNPARSED = QStringLiteral("Sentences not parsed");
inline const QString STATS_GARBAGE = QStringLiteral("Garbage bytes");
inline const QString STATS_FOREIGN = QStringLiteral("Foreign talkers");
inline const QString STATS_RESET = QStringLiteral("Reset");

// Connection and end of stream.
inline const QString NOT_CONNECTED = QStringLiteral("Not connected");
// A message that may later be taken back through StatusSink::withdraw_status has to be passed
// there as it was shown. For a fixed text like this one the constant will do; for one with marks,
// such as NO_DATA_FROM, it is the filled text, since the template with its %1 does not equal what
// the field shows.
inline const QString END_OF_FILE = QStringLiteral("End of file reached");
inline const QString INACTIVITY_TIMEOUT = QStringLiteral("Inactivity timeout");
// %1 the port, %2 whole seconds of silence.
inline const QString NO_DATA_FROM = QStringLiteral("No data from %1 for %2 s");

// Settings panel.
inline const QString BTN_USBUART = QStringLiteral("USB/UART");
inline const QString BTN_FILE = QStringLiteral("FILE");
inline const QString BTN_SOCKET = QStringLiteral("SOCKET");
inline const QString BTN_STOP = QStringLiteral("STOP");
inline const QString BTN_CLEAR = QStringLiteral("CLEAR");

// Replay bar: the speeds offered (recording seconds per second; Max does not pace), pause.
inline const QString LBL_REPLAY_SPEED = QStringLiteral("Replay speed");
// The compiler joins neighbouring literals with nothing in between, so the space at the end of a
// piece is needed: without it this would read "takesthe messages". The same holds for the other
// texts split over lines.
inline const QString TIP_REPLAY_SPEED = QStringLiteral(
    "Speed of the next or the running file replay: Max as fast as the window takes "
    "the messages, or a multiple of the recording's own pace");
// Unpaced first, then rising multiples. Code that goes by position depends on this order: "×5" is
// at index 3, and a new entry put in before it would move it to 4. The sign is the multiplication
// sign U+00D7, not the letter x, which matters when a name is compared or parsed.
inline const QStringList REPLAY_SPEED_NAMES = {QStringLiteral("Max"), QStringLiteral("×1"),
                                               QStringLiteral("×2"), QStringLiteral("×5"),
                                               QStringLiteral("×10")};
inline const QString BTN_PAUSE = QStringLiteral("Pause");
inline const QString BTN_RESUME = QStringLiteral("Resume");
// %1 the recording's time of day (or "--:--:--"), %2 the share of the file read, in percent.
inline const QString REPLAY_PROGRESS = QStringLiteral("%1   %2 %");
// Eight characters, as many as "12:34:56", so the progress line keeps its length while the time is
// unknown. In that line the last percent sign is plain text: arg takes a percent sign for a mark
// only with a number after it, so "12:34:56" and 40 give "12:34:56   40 %".
inline const QString REPLAY_NO_TIME = QStringLiteral("--:--:--");
inline const QString BTN_SET = QStringLiteral("Set");
inline const QString BTN_READ_DEVICE = QStringLiteral("Read Device Information");
inline const QString LBLPROTDISP = QStringLiteral("Protocol");
inline const QString LBL_NMEA = QStringLiteral("NMEA");
inline const QString LBL_KLTR = QStringLiteral("KLTR");
inline const QString LBL_SOLUTION_RATE = QStringLiteral("Solution Rate");
inline const QString LBL_RATE_HZ = QStringLiteral("%1 Hz");
inline const QString LBL_CONSTELLATION = QStringLiteral("GNSS Constellation");
inline const QString LBL_GPS = QStringLiteral("GPS");
inline const QString LBL_GLONASS = QStringLiteral("GLONASS");
inline const QString LBL_RAIM_STATE = QStringLiteral("RAIM State");
inline const QString LBL_RAIM_ON = QStringLiteral("RAIM ON");
inline const QString LBL_RAIM_OFF = QStringLiteral("RAIM OFF");
inline const QString LBLDATADISP = QStringLiteral("Console Display");
inline const QString LBLDEGFORMAT = QStringLiteral("Position Format");
inline const QString LBL_AUTOSCROLL = QStringLiteral("Autoscroll");
inline const QString LBLSHOWUNUSED = QStringLiteral("Show Unused Satellites");
inline const QString LBLDATALOG = QStringLiteral("DataLogging");
inline const QString LBLRECORDTRACK = QStringLiteral("Record Track");
inline const QString LBL_RECEIVER_MODEL = QStringLiteral("Receiver Model");
inline const QString LBL_FACTORY_NUMBER = QStringLiteral("Factory Number");
inline const QString LBL_PHYSICAL_NUMBER = QStringLiteral("Physical Number");
inline const QString LBL_FIRMWARE_VERSION = QStringLiteral("Firmware Version");
inline const QString BTN_FIRMWARE_UPDATE = QStringLiteral("Firmware Update");
// These are plain literals, not QStringLiteral, so they are converted when the list is built at
// start-up, through a QString constructor that QT_NO_CAST_FROM_ASCII would switch off. The indices
// run from 0 for "DD.D" to 3 for "ECEF"; a reader that goes by index or compares the text depends
// on the order and the spelling.
inline const QStringList POSITION_FORMATS = {"DD.D", "D.M.S", "DM.M", "ECEF"};
// The metric entries are not neighbours: they sit at 0 and 3, the imperial ones at 1 and 2. A test
// such as "index below 2" would not tell the two systems apart.
inline const QStringList UNIT_NAMES = {"Metric m/s", "Imperial knots", "Imperial mph",
                                       "Metric kmph"};
// The captions differ because the figures do: GDOP includes the receiver clock's share, PDOP
// covers the position alone. The squares add up, so a PDOP of 2.0 with a time share of 1.5 makes a
// GDOP of 2.5, and a number shown under the wrong caption would mislead.
inline const QString DOP_CAPTION_KLTR = QStringLiteral("GDOP:");
inline const QString DOP_CAPTION_NMEA = QStringLiteral("PDOP:");
// port, description, bit rate
inline const QString CONNECTION_SERIAL = QStringLiteral("%1:%2 @ %3");
// The protocol choice and the peer, "TCP IPv4 bridge.lab:4001".
inline const QString CONNECTION_SOCKET = QStringLiteral("%1 %2");
inline const QString LBL_SOCKET_HOST = QStringLiteral("Socket");
// The tooltip names what the next click does, not the present state: the Show text belongs to the
// closed part and the Hide text to the open one. The pairs for the port settings and the banner
// row read the same way.
inline const QString TIP_SHARING_SHOW = QStringLiteral("Show the stream sharing");
inline const QString TIP_SHARING_HIDE = QStringLiteral("Hide the stream sharing");
inline const QString LBL_SHARE_STREAM = QStringLiteral("Share stream");
inline const QString LBL_SHARE_NMEA_ONLY = QStringLiteral("NMEA only");
// A TCP or UDP port is a 16-bit number, hence 65535, and 0 is left out because it names no port
// one can connect to. The bounds are written into the text, so a check with other bounds would
// need a change here too.
inline const QString SOCKET_PORT_INVALID =
    QStringLiteral("Socket port must be a number from 1 to 65535");
inline const QString SOCKET_HOST_MISSING = QStringLiteral("Socket host is empty");
inline const QString STATS_SHARING_OFF = QStringLiteral("Shared stream: off");
// The "(s)" lets one text serve any count. A count of 0 reads "0 client(s)", which is a different
// state from "off" above: sharing runs, but nobody is connected.
inline const QString STATS_SHARING = QStringLiteral("Shared stream: %1 client(s)");
inline const QString STATUS_SHARING = QStringLiteral("Sharing: %1");
inline const QString DATALOG_MODE = QStringLiteral("datalog");
inline const QString FILTER_DATALOG = QStringLiteral("datalog files");
inline const QString FILTER_UCENTER = QStringLiteral("u-center logs");
inline const QString SELECT_DIRECTORY = QStringLiteral("Select Directory");
inline const QString DATALOG_ENABLED = QStringLiteral("Data logging enabled: %1");
inline const QString DATALOG_DISABLED = QStringLiteral("Data logging disabled");

// Serial port panel.
inline const QString LBL_SERIAL_PORT = QStringLiteral("Serial\nPort  ");
inline const QString LBL_RATE_BPS = QStringLiteral("Rate bps");
inline const QString LBL_DATA_BITS = QStringLiteral("Data Bits");
inline const QString LBL_STOP_BITS = QStringLiteral("Stop Bits");
inline const QString LBL_PARITY = QStringLiteral("Parity");
inline const QString LBL_RTSCTS = QStringLiteral("RTS/CTS");
inline const QString LBL_XONXOFF = QStringLiteral("Xon/Xoff");
// The unit stands in the caption, so the field beside it can hold a bare number.
// LBL_INACTIVITY_TIMEOUT below is a separate caption, also in seconds; keep the two wordings
// distinct.
inline const QString LBL_TIMEOUT = QStringLiteral("Timeout (s)");
inline const QString LBL_MSG_MODE = QStringLiteral("Msg Mode");
// The newline makes a label of two lines, and the spaces after "Port" are part of the text,
// padding the second line. LBL_SERIAL_PORT does this too, with two spaces that bring "Port" to the
// six characters of "Serial".
inline const QString LBL_USER_PORT = QStringLiteral("User-defined\nPort               ");
inline const QString LBL_INACTIVITY_TIMEOUT = QStringLiteral("Inactivity Timeout (s)");
inline const QString LBL_USER_DEFINED_PORT = QStringLiteral("USER-DEFINED PORT");
inline const QString DEVICE = QStringLiteral("device");
// device, description
inline const QString PORT_LINE = QStringLiteral("%1: %2");
// The tooltip line of a port line that names the USB interface behind the port.
inline const QString PORT_INTERFACE = QStringLiteral("USB interface: %1");

// Tooltips of the buttons that show an icon only or an icon above a short word.
inline const QString TIP_REFRESH = QStringLiteral("Look for serial ports again");
inline const QString TIP_PORT_SETTINGS_SHOW = QStringLiteral("Show the advanced port settings");
inline const QString TIP_PORT_SETTINGS_HIDE = QStringLiteral("Hide the advanced port settings");
inline const QString TIP_BANNER_SHOW =
    QStringLiteral("Show the satellites, DOP, mode and RAIM row");
inline const QString TIP_BANNER_HIDE =
    QStringLiteral("Hide the satellites, DOP, mode and RAIM row");
inline const QString TIP_CONNECT =
    QStringLiteral("Connect to the receiver on the chosen serial port");
inline const QString TIP_FILE = QStringLiteral("Replay a recorded file");
inline const QString TIP_SOCKET = QStringLiteral(
    "Connect to a receiver behind a socket (a serial-to-network bridge, another "
    "program's shared stream)");
inline const QString TIP_SHARE_STREAM = QStringLiteral(
    "Serve everything received to TCP clients (gpsd, chart plotters, another "
    "Orbiscope) on this address and port");
inline const QString TIP_SHARE_NMEA_ONLY =
    QStringLiteral("Serve the NMEA sentences only, for clients that cannot take binary frames");
inline const QString TIP_STOP = QStringLiteral("Stop reading and disconnect");
// The button tooltips carry neither a key nor a full stop, which suits with_shortcut in
// shortcuts.h: it appends the key in brackets. With KEY_CLEAR this one becomes "Clear the displays
// (Ctrl+Shift+L)" on Linux, and a key written here as well would appear twice.
inline const QString TIP_CLEAR = QStringLiteral("Clear the displays");
inline const QString TIP_SET = QStringLiteral("Send these settings to the receiver");
inline const QString TIP_READ_DEVICE = QStringLiteral("Ask the receiver for its identity");
// Hidden gestures, named where they work.
inline const QString TIP_CONSOLE_COPY =
    QStringLiteral("Double-click: copy the whole console to the clipboard");
inline const QString CONSOLE_COPIED = QStringLiteral("Console copied to the clipboard");
inline const QString TIP_LEVELS_GESTURES = QStringLiteral("Double-click: show or hide the legend");
// The newlines work because Qt shows this tooltip as plain text. If an HTML tag were added, Qt
// would take the text for rich text and run the lines together.
inline const QString TIP_SCATTER_GESTURES = QStringLiteral(
    "Wheel: zoom in or out\nRight-click: take this point as the reference\n"
    "Double-click: clear the plot");

// Dialog frame and About dialog.
inline const QString CLOSE = QStringLiteral("Close");
inline const QString ABOUT_TEXT = QStringLiteral(
    "Orbiscope for Keltara is a GNSS diagnostic application which supports KLTR and NMEA "
    "protocols.");
inline const QString ABOUT_VERSION = QStringLiteral("Version: %1");
// The sign is written as an escape, so it does not depend on the encoding of the source file. The
// texts with letters or signs outside ASCII typed directly, such as the Russian ones, need the
// file to be read as UTF-8.
inline const QString ABOUT_COPYRIGHT = QStringLiteral("\u00a9 2026 Keltara.");
inline const QString ABOUT_SUPPORT = QStringLiteral("Technical support:");
inline const QString ABOUT_LICENCE = QStringLiteral(
    "Copyright \u00a9 2026 the Orbiscope for Keltara developers.\n"
    "This program comes with ABSOLUTELY NO WARRANTY, to the extent permitted by law.\n"
    "Free software under the GNU General Public License, version 3 or any later version.");
inline const QString ABOUT_RUNTIME = QStringLiteral("C++ runtime (libstdc++, GCC)");
inline const QString ABOUT_TOOLKIT = QStringLiteral("Qt");
inline const QString ABOUT_NMEA = QStringLiteral("Orbiscope NMEA 0183 module");

// Banner captions and units.
inline const QString BANNER_UTC = QStringLiteral("UTC:");
inline const QString BANNER_LAT = QStringLiteral("lat:");
inline const QString BANNER_LON = QStringLiteral("lon:");
inline const QString BANNER_HMSL = QStringLiteral("hmsl:");
inline const QString BANNER_ALT = QStringLiteral("alt:");
inline const QString BANNER_X = QStringLiteral("X:");
inline const QString BANNER_Y = QStringLiteral("Y:");
inline const QString BANNER_Z = QStringLiteral("Z:");
inline const QString BANNER_SPEED = QStringLiteral("speed:");
inline const QString BANNER_GROUND_SPEED = QStringLiteral("ground speed:");
inline const QString BANNER_COURSE = QStringLiteral("course:");
inline const QString BANNER_FIX = QStringLiteral("fix:");
inline const QString BANNER_SIV = QStringLiteral("Visible satellites:");
inline const QString BANNER_SIP = QStringLiteral("Used satellites:");
inline const QString BANNER_PDOP = QStringLiteral("PDOP:");
inline const QString BANNER_MODE = QStringLiteral("Mode:");
inline const QString BANNER_RAIM = QStringLiteral("RAIM status:");
// This caption and the next three end in a space, so a value can be joined straight on: "GPS: "
// and 7 give "GPS: 7". The captions above end at the colon and need their gap from elsewhere.
inline const QString BANNER_GPS_USED = QStringLiteral("GPS: ");
inline const QString BANNER_GLN_USED = QStringLiteral("GLN: ");
inline const QString BANNER_HDOP = QStringLiteral("HDOP: ");
inline const QString BANNER_VDOP = QStringLiteral("VDOP: ");
inline const QString UNIT_METRES = QStringLiteral("m");
inline const QString UNIT_FEET = QStringLiteral("ft");
// The four speed units are spelled as at the end of the UNIT_NAMES entries: "Metric kmph" goes
// with "kmph", "Imperial knots" with "knots". Change both places together, or the choice and the
// display will name one unit in two ways.
inline const QString UNIT_MS = QStringLiteral("m/s");
inline const QString UNIT_KMPH = QStringLiteral("kmph");
inline const QString UNIT_MPH = QStringLiteral("mph");
inline const QString UNIT_KNOTS = QStringLiteral("knots");

// Console.
inline const QString HALTED_ON_TAG = QStringLiteral("HALTED ON USER TAG MATCH: %1");
// One-line diagnostics for colour tags the console cannot use; %1 the entry as stored.
inline const QString COLOUR_TAG_MALFORMED =
    QStringLiteral("Colour tag skipped, not a pair of a term and a colour: %1");
// This is for an entry that does have a term and a colour, but a colour name that means nothing,
// such as "grene"; a lone term without a colour is the malformed case above.
inline const QString COLOUR_TAG_UNKNOWN_COLOUR =
    QStringLiteral("Colour tag skipped, unknown colour: %1");

// Signal level graph and sky view.
inline const QString RATE_20_HZ_NOTICE = QStringLiteral("Not available at\nsolution rate 20 Hz");
// The subscript zero is U+2080, which the font has to provide. CHART_LEVEL_AXIS writes the same
// quantity with an ordinary 0.
inline const QString GRAPH_AXIS_TITLE = QStringLiteral("CN\u2080 dB");
// From the innermost ring outwards.
inline const QStringList SKY_ELEVATIONS = {QStringLiteral(" 75\u00b0"), QStringLiteral(" 60\u00b0"),
                                           QStringLiteral(" 45\u00b0"), QStringLiteral(" 30\u00b0"),
                                           QStringLiteral(" 15\u00b0")};
// The ring labels above fall by 15 degrees from ring to ring, 75 - 15 * k counted from k = 0, so
// the fifth is 15. The zenith at 90 and the horizon at 0 have no label in the list.
inline const QString SKY_NORTH = QStringLiteral("0\u00b0 N");
// East and west break into two lines, which makes them narrower than north and south; the space
// before the letter is part of the text and indents it under the number.
inline const QString SKY_EAST = QStringLiteral("90\u00b0\n E");
inline const QString SKY_SOUTH = QStringLiteral("180\u00b0 S");
inline const QString SKY_WEST = QStringLiteral("270\u00b0\n W");
// system, PRN, elevation, azimuth, level, used or not
inline const QString SATELLITE_TIP =
    QStringLiteral("%1 %2\nElevation: %3\nAzimuth: %4\nLevel: %5\n%6");
// The satellite tooltip has no units of its own, so degrees and dB-Hz go onto a value before it is
// put in: 45 becomes "45°". A missing value can then be given as plain "N/A" with no unit trailing
// behind it.
inline const QString SATELLITE_DEGREES = QStringLiteral("%1\u00b0");
inline const QString SATELLITE_LEVEL = QStringLiteral("%1 dB-Hz");
inline const QString SATELLITE_USED = QStringLiteral("Used in the solution");
inline const QString SATELLITE_UNUSED = QStringLiteral("Not used in the solution");
inline const QString NOT_AVAILABLE = QStringLiteral("N/A");
// One-line diagnostics for satellites a display cannot draw: the display, the satellite's key,
// the reason.
inline const QString SATELLITE_SKIPPED = QStringLiteral("%1: satellite %2 skipped, %3");
// A reason for %3 of SATELLITE_SKIPPED, like the two below, hence the lower case. This one has a
// %1 of its own, which must be filled first; put in unfilled, it would show as "%1" or swallow the
// value of a later arg call.
inline const QString UNKNOWN_SYSTEM = QStringLiteral("unknown satellite system %1");
inline const QString ELEVATION_NOT_A_NUMBER = QStringLiteral("elevation is not a number");
inline const QString AZIMUTH_NOT_A_NUMBER = QStringLiteral("azimuth is not a number");

// Scatter view.
inline const QString SCATTER_AUTORANGE = QStringLiteral("Autorange");
inline const QString SCATTER_REFLAT = QStringLiteral("Reference Lat");
inline const QString SCATTER_REFLON = QStringLiteral("Reference Lon");
inline const QString SCATTER_AVERAGE = QStringLiteral("Average");
// TIP_SCATTER_REFERENCE below quotes this word as the name of the mode, so renaming it here means
// changing the tooltip too.
inline const QString SCATTER_FIXED = QStringLiteral("Fixed");
inline const QString SCATTER_LAT_CAPTION = QStringLiteral("Latitude");
inline const QString SCATTER_LON_CAPTION = QStringLiteral("Longitude");
inline const QString SCATTER_INTERVAL_CAPTION = QStringLiteral("Interval");
inline const QString TIP_SCATTER_REFERENCE = QStringLiteral(
    "The reference position, decimal degrees: the plot centres on it in Fixed mode.\n"
    "A right-click on the plot sets it.");
// The interval counts refreshes, not seconds: at 5, one refresh in five adds a point, so the time
// between points also depends on how often the displays refresh.
inline const QString TIP_SCATTER_INTERVAL =
    QStringLiteral("One point every so many refreshes of the displays");
// %1 the number of positions, %2 to %5 metres: standard deviations north and east, CEP, 2DRMS.
inline const QString TIP_SCATTER_SPREAD = QStringLiteral(
    "Spread of %1 positions about the average:\nStd dev north: %2 m\n"
    "Std dev east: %3 m\nCEP 50 %: %4 m\n2DRMS: %5 m");
// These short captions end in a space for the value that follows. The longer ones below name the
// axis as well, because there latitude and longitude no longer share a line that shows which is
// which.
inline const QString SCATTER_AVG = QStringLiteral("Avg: ");
inline const QString SCATTER_STD = QStringLiteral("Std: ");
inline const QString SCATTER_PTS = QStringLiteral("Pts: ");
// Where each axis has a line of its own.
inline const QString SCATTER_AVG_LAT = QStringLiteral("Avg lat: ");
inline const QString SCATTER_AVG_LON = QStringLiteral("Avg lon: ");
inline const QString SCATTER_STD_LAT = QStringLiteral("Std lat: ");
inline const QString SCATTER_STD_LON = QStringLiteral("Std lon: ");
inline const QString SCATTER_FULL = QStringLiteral("!");

// Receiver commands and the data log.
inline const QString SETTINGS_SENT = QStringLiteral("Settings messages sent");
// The method name is part of the text, so renaming the method does not change it here.
inline const QString SET_PROTOCOL_ERROR = QStringLiteral("Error in method `set_protocol`.");
inline const QString DATALOG_FAILED = QStringLiteral("Data logging stopped: %1");
inline const QString TRACK_FAILED = QStringLiteral("Track recording stopped: %1");
// Worded as a reason to follow the colon of TRACK_FAILED: "Track recording stopped: no folder
// chosen for the track".
inline const QString TRACK_NO_FOLDER = QStringLiteral("no folder chosen for the track");
inline const QString TRACK_ENABLED = QStringLiteral("Track recording enabled: %1");
inline const QString TRACK_DISABLED = QStringLiteral("Track recording disabled");

// Firmware update dialog, in Russian like its log (whose lines are the update's own).
inline const QString FW_TITLE = QStringLiteral("Обновление встроенного ПО");
// In English the next four texts say: choose a firmware file (.zip), no file chosen, update log,
// cancel.
inline const QString FW_PICK = QStringLiteral("Выбрать файл ПО (.zip)");
inline const QString FW_NO_FILE = QStringLiteral("Файл не выбран");
inline const QString FW_LOG_FRAME = QStringLiteral("Лог обновления");
inline const QString FW_CANCEL = QStringLiteral("Отмена");
inline const QString FW_OK = QStringLiteral("OK");
inline const QString FW_PICK_TITLE = QStringLiteral("Выберите файл прошивки (.zip)");
inline const QString FW_FILTER_ZIP = QStringLiteral("ZIP files");
inline const QString FW_FILTER_ALL = QStringLiteral("All files");
inline const QString FW_MANUAL_BOOT = QStringLiteral("BOOTM2 вручную, технический порт:");
// In English: for a board whose BOOTM2 is switched by hand; the GPIO steps are skipped and the log
// says when to set BOOTM2 and restart the board. The wording promises both behaviours, so it has
// to follow any change to them.
inline const QString FW_MANUAL_BOOT_TIP = QStringLiteral(
    "Для платы, у которой BOOTM2 переключается вручную: шаги GPIO пропускаются, лог говорит, "
    "когда установить BOOTM2 и перезапустить плату");
inline const QString FW_EXIT_TITLE = QStringLiteral("Выход");
// Tells the user that the update is still running and that leaving is not possible; FW_EXIT_TITLE,
// "Exit", is the matching title.
inline const QString FW_STILL_RUNNING =
    QStringLiteral("Процесс обновления еще выполняется. Невозможно осуществить выход.");

// Charts window.
inline const QString CHART_TAB_LEVELS = QStringLiteral("Signal levels");
inline const QString CHART_TAB_SATELLITES = QStringLiteral("Satellites and DOP");
inline const QString CHART_TAB_POSITION = QStringLiteral("Position");
inline const QString CHART_TAB_ELEVATION = QStringLiteral("Levels by elevation");
// The length is fixed in the wording, so whatever cuts the data for this choice has to use 300
// seconds, and 3600 for the next one.
inline const QString CHART_SPAN_5MIN = QStringLiteral("Last 5 minutes");
inline const QString CHART_SPAN_HOUR = QStringLiteral("Last hour");
inline const QString CHART_SPAN_WHOLE = QStringLiteral("Whole connection");
inline const QString CHART_SPAN_LABEL = QStringLiteral("Show:");
inline const QString CHART_HINT = QStringLiteral("Wheel zooms the time, dragging pans it");
inline const QString CHART_EXPORT_PNG = QStringLiteral("Export PNG...");
inline const QString CHART_EXPORT_CSV = QStringLiteral("Export CSV...");
inline const QString CHART_PNG_FILTER = QStringLiteral("PNG images");
inline const QString CHART_CSV_FILTER = QStringLiteral("CSV files");
inline const QString CHART_SAVED = QStringLiteral("Saved %1");
// The file name is the user's and may hold a percent sign, so fill both marks in one arg call, as
// for UNRECOGNISED_SETTING.
inline const QString CHART_NOT_SAVED = QStringLiteral("Could not write %1: %2");
inline const QString CHART_LEVEL_AXIS = QStringLiteral("C/N0 (dB-Hz)");
inline const QString CHART_SATELLITES_AXIS = QStringLiteral("satellites");
inline const QString CHART_DOP_AXIS = QStringLiteral("DOP");
inline const QString CHART_IN_VIEW = QStringLiteral("in view");
inline const QString CHART_USED = QStringLiteral("used");
// North, east and up below are offsets in metres that can share this one axis; a position south
// of, west of or below the reference gives a negative value.
inline const QString CHART_DEVIATION_AXIS = QStringLiteral("from reference (m)");
inline const QString CHART_NORTH = QStringLiteral("north");
inline const QString CHART_EAST = QStringLiteral("east");
inline const QString CHART_UP = QStringLiteral("up");
inline const QString CHART_SPEED_AXIS = QStringLiteral("speed (m/s)");
inline const QString CHART_SPEED = QStringLiteral("speed");
inline const QString CHART_FIX_AXIS = QStringLiteral("fix");
inline const QString CHART_ELEVATION_AXIS = QStringLiteral("elevation (\u00b0)");
// The width of the elevation steps is written into the text and has to match the grouping: with
// steps of 5 degrees a satellite at 47 counts between 45 and 50, and horizon to zenith takes 18
// steps.
inline const QString CHART_MEDIAN = QStringLiteral("median per 5\u00b0");

}  // namespace orbiscope::strings
