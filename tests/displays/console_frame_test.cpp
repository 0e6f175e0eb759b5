// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/console_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <memory>
#include <vector>

#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/held_connection.h"
#include "support/on_screen.h"

#include "displays/app_fixture.h"
#include "orbiscope/core/colours.h"
#include "orbiscope/displays/display_constants.h"
#include "orbiscope/protocol/message_format.h"
#include "orbiscope/window/status_frame.h"

using namespace orbiscope;
using nlohmann::ordered_json;
using orbiscope::testing::child;
using orbiscope::testing::on_screen;

namespace {

// Drives the console's text area through batches of rows and checks what a user would find: the
// text, its colours, the scroll position, the connection state and the pixels painted. Rows are
// built from plain strings, the message half of each answering str() with a fixed text, so no
// protocol parsing is involved. Most tests use the console inside the application window, while
// the tag tests build a second one that shares the application's configuration and session.
// Settings go into the configuration before the update that should obey them. Painting tests show
// the window first and let pending events run before they count or compare anything.
class TextMessage : public Message {
  public:
    explicit TextMessage(std::string text) : _text(std::move(text)) {}
    std::string str() const override { return _text; }

  private:
    std::string _text;
};

// The default template argument is what lets a call pass a braced list, from which no type can be
// deduced; a vector is deduced as itself. The raw half of a row ends in CR LF while the message
// text does not, so an expectation such as "one\n" also shows that the parsed form is displayed
// and not the raw one.
template <typename Texts = std::initializer_list<std::string>>
ConsoleRows rows_of(const Texts& texts) {
    ConsoleRows rows;
    for (const std::string& text : texts) {
        rows.emplace_back(text + "\r\n", std::make_shared<TextMessage>(text));
    }
    return rows;
}

// The foreground colour of the character at the position.
QColor colour_at(const ConsoleFrame& console, int position) {
    QTextCursor cursor(child<QPlainTextEdit>(&console, "txt_console")->document());
    // A cursor's charFormat() describes the character before it, so the cursor goes one past the
    // wanted position: for position 0 it stands at 1.
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}
// Tells an uncoloured character from one that was given a colour. colour_at() cannot do this,
// because a format without a foreground brush still answers with a default colour.
bool coloured_at(const ConsoleFrame& console, int position) {
    QTextCursor cursor(child<QPlainTextEdit>(&console, "txt_console")->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush);
}

class Console : public test::AppFixture {
  protected:
    // A console built with these colour tags and colouring switched on.
    std::unique_ptr<ConsoleFrame> console_with_tags(const ordered_json& tags) {
        // Tags have to be in the configuration before the console is built, since a console that
        // already exists needs load_colour_tags() or a configuration load to take up new ones. The
        // on/off switch is different: tests change it on a finished console and the next update
        // obeys.
        app->configuration.set(setting::COLOUR_TAGS, tags);
        app->configuration.set(setting::COLOUR_TAGGING, 1);
        return std::make_unique<ConsoleFrame>(app->configuration, *app, app->session);
    }
    // A serial connection that stays open until the console halts it, each on a line of its own.
    void connect() {
        // The new pair is held by pointer, so earlier pairs stay at their addresses when the
        // vector grows, and every line lives as long as the fixture even after its connection was
        // halted.
        lines.push_back(std::make_unique<orbiscope::testing::PtyPair>());
        orbiscope::testing::open_serial(app->session, *lines.back());
    }
    std::vector<std::unique_ptr<orbiscope::testing::PtyPair>> lines;
    // Blocks come back joined by '\n', so a text that ends in '\n' means the document closes with
    // an empty block. That block counts as a line in line_count() and towards the line limit.
    static QString text_of(const ConsoleFrame& console) {
        return child<QPlainTextEdit>(&console, "txt_console")->toPlainText();
    }
    QString status_text() const {
        return child<ElidedLabel>(child<StatusFrame>(app->appmaster, "frm_status"), "lbl_status")
            ->text()
            .trimmed();
    }
    // Shows the window at 800 x 600; whether it came on screen.
    bool shown() {
        window->resize(800, 600);
        window->show();
        // Returns false if the window is not exposed in time. Callers assert on it, because paint
        // counts and screen comparisons mean nothing for a window that is never drawn.
        return QTest::qWaitForWindowExposed(window.get());
    }
    // Draws the text area now and lets what the drawing queued run: laying the new lines out
    // finds their widths, and a range change queues its repaints and the scroll area's handling.
    static void settle(QPlainTextEdit* text) {
        text->viewport()->repaint();
        // More than one round, because handling a posted event can post further ones, such as a
        // range change that leads to a repaint.
        for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents();
    }
};

}  // namespace

TEST_F(Console, EntriesEachOnALineAndTheLineCount) {
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    // An empty document still has one block, so the count starts at 1 and three entries make it 4.
    EXPECT_EQ(console.line_count(), 1);
    console.update_frame(rows_of({"one", "two", "three"}));
    EXPECT_EQ(text_of(console), "one\ntwo\nthree\n");
    EXPECT_EQ(console.line_count(), 4);
}

TEST_F(Console, EmptyBatchLeavesTheText) {
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    console.update_frame(rows_of({"one"}));
    console.update_frame({});
    EXPECT_EQ(text_of(console), "one\n");
}

TEST_F(Console, TrimsToTheLineLimit) {
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    app->configuration.set(setting::MAX_LINES, 100);
    for (int entry = 1; entry <= 150; ++entry) {
        // One update per entry makes the limit apply again and again. By the end 150 entries and
        // the empty last line would be 151 lines; 51 have gone from the top, which leaves entry 52
        // first and entry 150 in block 98.
        console.update_frame(rows_of({"entry " + std::to_string(entry)}));
    }
    EXPECT_EQ(console.line_count(), 100);
    const QTextDocument* document = child<QPlainTextEdit>(&console, "txt_console")->document();
    EXPECT_EQ(document->findBlockByNumber(0).text(), "entry 52");
    EXPECT_EQ(document->findBlockByNumber(98).text(), "entry 150");
    EXPECT_EQ(document->findBlockByNumber(99).text(), "");
}

TEST_F(Console, TrimsABigBatchAtOnce) {
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    // Here a single batch is larger than the limit: 25 entries and the empty last line make 26, so
    // 16 are dropped and entry 17 comes first.
    app->configuration.set(setting::MAX_LINES, 10);
    ConsoleRows rows;
    for (int entry = 1; entry <= 25; ++entry) {
        rows.emplace_back("x", std::make_shared<TextMessage>("entry " + std::to_string(entry)));
    }
    console.update_frame(rows);
    EXPECT_EQ(console.line_count(), 10);
    EXPECT_EQ(child<QPlainTextEdit>(&console, "txt_console")->document()->firstBlock().text(),
              "entry 17");
}

TEST_F(Console, FiveFormats) {
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    const std::string raw = "$GNGSA,A,3,34,23,A";  // 18 bytes: two hex table rows
    const TextMessage parsed("GNGSA(opMode=A)");
    for (std::string_view format : message_format::FORMATS) {
        // Each format starts from an empty console, so the comparison covers one entry only. It
        // also leaves the last format's entry in place for the checks after the loop, which
        // therefore hold only while the tabular form comes last in FORMATS.
        console.clear();
        app->configuration.set(setting::CONSOLE_FORMAT, std::string(format));
        console.update_frame({{raw, std::make_shared<TextMessage>(parsed)}});
        // The expected text comes from the same formatter the application offers, so this checks
        // that the setting selects the format and that raw bytes and message both arrive, not how
        // each format looks.
        const QString expected =
            QString::fromStdString(message_format::console_entry(format, raw, &parsed) + "\n");
        EXPECT_EQ(text_of(console), expected) << format;
    }
    // The tabular form: two rows, then the empty line that ends the entry.
    EXPECT_EQ(console.line_count(), 5);
    EXPECT_EQ(
        child<QPlainTextEdit>(&console, "txt_console")->document()->findBlockByNumber(3).text(),
        "");
}

TEST_F(Console, FormatSetsTheFontOfTheWholeText) {
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    console.update_frame(rows_of({"parsed entry"}));
    const QFont text_font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFont fixed_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    EXPECT_EQ(child<QPlainTextEdit>(&console, "txt_console")->font().family(), text_font.family());
    app->configuration.set(setting::CONSOLE_FORMAT, "Hex Tabular");
    console.update_frame(rows_of({"tabular entry"}));
    EXPECT_EQ(child<QPlainTextEdit>(&console, "txt_console")->font().family(), fixed_font.family());
    // The old entry carries no font of its own, so it is drawn in the new one.
    QTextCursor cursor(child<QPlainTextEdit>(&console, "txt_console")->document());
    // Position 1 reads the format of the first character, which belongs to the entry added before
    // the font changed. A font stored in its format would override the widget's font and keep the
    // old entry in the old face.
    cursor.setPosition(1);
    EXPECT_FALSE(cursor.charFormat().hasProperty(QTextFormat::FontFamilies));
}

// A fast stream brings many new lines per refresh: their text is laid out without the complex
// shaping Latin text does not need, in either font.
TEST_F(Console, EveryFormatKeepsTheFontWithoutShaping) {
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    // "Parsed" comes twice so that the way back from the fixed font is covered too. The strategy
    // is a set of flags, so it is tested with a mask and not for equality.
    for (const char* format : {"Parsed", "Hex Tabular", "Parsed"}) {
        app->configuration.set(setting::CONSOLE_FORMAT, format);
        console.update_frame(rows_of({"entry"}));
        EXPECT_TRUE(child<QPlainTextEdit>(&console, "txt_console")->font().styleStrategy() &
                    QFont::PreferNoShaping)
            << format;
    }
}

TEST_F(Console, UnknownFormatShowsParsedText) {
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    app->configuration.set(setting::CONSOLE_FORMAT, "Morse");
    console.update_frame(rows_of({"GNRMC(status=A)"}));
    EXPECT_EQ(text_of(console), "GNRMC(status=A)\n");
}

TEST_F(Console, AutoscrollShowsTheEnd) {
    // The text area needs a real size before its scroll bar has a meaningful range.
    window->show();
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    ConsoleRows rows;
    for (int i = 0; i < 300; ++i) rows.emplace_back("x", std::make_shared<TextMessage>("line"));
    // Both batches fit: 300 and 300 entries with the empty last line are 601 lines. Nothing is
    // trimmed, so the bar moves only because of autoscroll.
    app->configuration.set(setting::MAX_LINES, 1000);
    app->configuration.set(setting::AUTOSCROLL, 0);
    console.update_frame(rows);
    QScrollBar* bar = child<QPlainTextEdit>(&console, "txt_console")->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    // Without a range to scroll, value and maximum would both be 0 and the last expectation would
    // hold whatever autoscroll did.
    ASSERT_GT(bar->maximum(), 0);
    app->configuration.set(setting::AUTOSCROLL, 1);
    console.update_frame(rows);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(Console, ColourTagsFirstOccurrenceWithCase) {
    auto console =
        console_with_tags(ordered_json::parse(R"([["GGA", "red"], ["RMC", "#00ff00"]])"));
    console->update_frame(rows_of({"GGA gga GGA", "xRMC"}));
    // "GGA gga GGA\nxRMC\n": the first GGA only; gga is not GGA.
    EXPECT_EQ(colour_at(*console, 0), colour("red"));
    // Positions 0 to 2 are the first GGA, 3 the space after it, 4 the lower-case word and 8 the
    // second GGA. The first line takes 12 characters with its newline, so the x of the second
    // stands at 12 and RMC starts at 13.
    EXPECT_EQ(colour_at(*console, 2), colour("red"));
    EXPECT_FALSE(coloured_at(*console, 4));
    EXPECT_FALSE(coloured_at(*console, 8));
    EXPECT_FALSE(coloured_at(*console, 3));
    EXPECT_EQ(colour_at(*console, 13), QColor(0, 255, 0));
    EXPECT_EQ(app->session.status(), ConnectionStatus::Disconnected);
}

TEST_F(Console, LaterStylesAreDrawnOnTop) {
    // "GN" is created after "GNGGA", so where they overlap GN wins; a style named twice keeps its
    // first place with its last colour.
    auto console = console_with_tags(
        ordered_json::parse(R"([["GNGGA", "red"], ["GN", "blue"], ["GNGGA", "yellow"]])"));
    console->update_frame(rows_of({"GNGGA"}));
    EXPECT_EQ(colour_at(*console, 0), colour("blue"));
    // Both tags cover positions 0 and 1, while 2 belongs to GNGGA alone. Yellow there, not red,
    // shows that the repeated tag took its later colour.
    EXPECT_EQ(colour_at(*console, 1), colour("blue"));
    EXPECT_EQ(colour_at(*console, 2), colour("yellow"));
}

TEST_F(Console, ColourTagsOffNothingColouredNoHalt) {
    auto console = console_with_tags(ordered_json::parse(R"([["GGA", "red"], ["BAD", "HALT"]])"));
    app->configuration.set(setting::COLOUR_TAGGING, 0);
    // An open connection is needed for the status check below to mean something: a session that
    // was never connected could not show that BAD failed to halt it.
    connect();
    console->update_frame(rows_of({"GGA BAD"}));
    EXPECT_FALSE(coloured_at(*console, 0));
    EXPECT_FALSE(coloured_at(*console, 4));
    EXPECT_EQ(app->session.status(), ConnectionStatus::Connected);
    // Switched on: new text, and the last line before it, are coloured.
    app->configuration.set(setting::COLOUR_TAGGING, 1);
    console->update_frame(rows_of({"GGA"}));
    EXPECT_TRUE(coloured_at(*console, 0));
    // The text is now "GGA BAD\nGGA\n", so 8 is the new entry and 0 the line scanned again. The
    // connection is not checked after this update, because that older line also holds the halt
    // term BAD.
    EXPECT_TRUE(coloured_at(*console, 8));
}

TEST_F(Console, HaltTermInAnyCaseStopsTheStream) {
    // Each spelling gets its own console and a new connection, as the round before ended with the
    // session halted.
    for (const char* halt : {"HALT", "halt", "HaLt"}) {
        auto console =
            console_with_tags(ordered_json::array({ordered_json::array({"FAIL", halt})}));
        connect();
        console->update_frame(rows_of({"ok", "a FAIL here", "after"}));
        EXPECT_EQ(app->session.status(), ConnectionStatus::Disconnected) << halt;
        EXPECT_EQ(status_text(), "HALTED ON USER TAG MATCH: FAIL");
        // "ok" and its newline take positions 0 to 2 and "a " takes 3 and 4, so FAIL starts at 5.
        // A halt term is marked in a fixed colour, since its tag names an action in place of one.
        EXPECT_EQ(colour_at(*console, 5), colour("salmon"));
        // The entries after the matching one stay.
        EXPECT_TRUE(text_of(*console).endsWith("after\n"));
    }
}

TEST_F(Console, TwoHaltTermsNameTheLastInScanOrder) {
    auto console = console_with_tags(
        ordered_json::parse(R"([["ALPHA", "HALT"], ["BETA", "HALT"], ["GAMMA", "HALT"]])"));
    connect();
    // All three terms match, and the name reported tells the scan orders apart. Lines are taken
    // from top to bottom and, within a line, the tags in list order, so the matches run GAMMA,
    // ALPHA, BETA. Going by tags alone would end with GAMMA, and going by place in the text would
    // end with ALPHA.
    console->update_frame(rows_of({"GAMMA", "BETA ALPHA", "nothing"}));
    EXPECT_EQ(status_text(), "HALTED ON USER TAG MATCH: BETA");
    EXPECT_EQ(app->session.status(), ConnectionStatus::Disconnected);
}

TEST_F(Console, HaltLineIsScannedAgainByTheNextBatch) {
    auto console = console_with_tags(ordered_json::parse(R"([["FAIL", "HALT"]])"));
    // No connection is open yet, so this match has nothing to stop; it only leaves FAIL as the
    // last line of the text.
    console->update_frame(rows_of({"FAIL"}));
    // Opening the connection does not empty this separately built console, so FAIL is still there
    // when the next batch arrives and that batch halts the stream without containing the term
    // itself.
    connect();
    console->update_frame(rows_of({"fine"}));
    EXPECT_EQ(app->session.status(), ConnectionStatus::Disconnected);
    // Cleared in between: no halt.
    console->update_frame(rows_of({"FAIL"}));
    console->clear();
    connect();
    console->update_frame(rows_of({"fine"}));
    EXPECT_EQ(app->session.status(), ConnectionStatus::Connected);
}

TEST_F(Console, MalformedTagsAreSkippedWithADiagnostic) {
    ::testing::internal::CaptureStdout();
    // The tags are read while the console is being built, so capturing has to start before this.
    auto console = console_with_tags(ordered_json::parse(
        R"([["GGA"], "RMC", ["VTG", 3], ["GSV", "nosuchcolour"], ["", "red"], ["GSA", "red"]])"));
    const std::string out = ::testing::internal::GetCapturedStdout();
    // A rejected entry costs one line of output and does not end the reading of the list: GSA
    // stands last and is still coloured, at position 16.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 5) << out;
    EXPECT_NE(out.find("nosuchcolour"), std::string::npos);
    console->update_frame(rows_of({"GGA RMC VTG GSV GSA"}));
    for (int position : {0, 4, 8, 12}) EXPECT_FALSE(coloured_at(*console, position)) << position;
    EXPECT_EQ(colour_at(*console, 16), colour("red"));
}

TEST_F(Console, TagListThatIsNotAListIsIgnored) {
    ::testing::internal::CaptureStdout();
    // The capture around this only keeps the diagnostic out of the test's output. It has to be
    // closed again, as one capture of a stream can be active at a time.
    auto console = console_with_tags(ordered_json("GGA"));
    ::testing::internal::GetCapturedStdout();
    console->update_frame(rows_of({"GGA"}));
    EXPECT_EQ(text_of(*console), "GGA\n");
    EXPECT_FALSE(coloured_at(*console, 0));
}

TEST_F(Console, DoubleClickCopiesTheWholeText) {
    window->show();
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    console.update_frame(rows_of({"first", "second"}));
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
        // Resetting the clipboard before each button keeps the copy made by the previous one from
        // passing as this one's.
        QApplication::clipboard()->setText("something else");
        QTest::mouseDClick(child<QPlainTextEdit>(&console, "txt_console")->viewport(), button);
        EXPECT_EQ(QApplication::clipboard()->text(), "first\nsecond\n");
    }
}

TEST_F(Console, ClearEmptiesTheText) {
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    console.update_frame(rows_of({"first"}));
    console.clear();
    EXPECT_EQ(text_of(console), "");
    EXPECT_EQ(console.line_count(), 1);
}

TEST(ConsoleTagsFromFile, LoadConfigurationAppliesTheTagsToTheNextText) {
    QTemporaryDir dir;
    // The named file does not exist in the new directory, so the application starts without a
    // stored configuration and its tags come from the files loaded below. The directory is
    // declared first and so outlives the harness.
    orbiscope::testing::AppHarness h(dir.filePath("absent.json"));
    const auto load = [&](const QString& name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out what is still buffered, which must happen before the application
        // reads the file.
        file.close();
        // The test dialogs answer the request for a file with this path, so load_config() runs
        // without a user.
        h.dialogs->paths = {file.fileName()};
        h.app->load_config();
    };
    ConsoleFrame& console = *child<ConsoleFrame>(h.app->appmaster, "frm_console");

    load("first.json", R"({"colortag_b": 1, "colortags_l": [["GGA", "red"], ["LOST", "HALT"]]})");
    // The leading x puts GGA at 1 and RMC at 5, so a tag is found inside a word as well, and RMC
    // is not coloured yet because the first file does not name it.
    console.update_frame(rows_of({"xGGA RMC"}));
    EXPECT_EQ(colour_at(console, 1), colour("red"));
    EXPECT_FALSE(coloured_at(console, 5));
    orbiscope::testing::PtyPair line;
    orbiscope::testing::open_serial(h.app->session, line);
    console.update_frame(rows_of({"fix LOST"}));
    EXPECT_EQ(child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
                  ->text()
                  .trimmed(),
              "HALTED ON USER TAG MATCH: LOST");
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Disconnected);

    // Another file replaces the tags: the old ones colour and halt nothing new; the text shown
    // keeps its colours.
    load("second.json", R"({"colortag_b": 1, "colortags_l": [["RMC", "blue"]]})");
    // Connecting again empties the console.
    orbiscope::testing::PtyPair second_line;
    // The earlier connection was halted, so this opens a new one on its own line; the final check
    // relies on it being up when LOST arrives.
    orbiscope::testing::open_serial(h.app->session, second_line);
    const int start =
        static_cast<int>(child<QPlainTextEdit>(&console, "txt_console")->toPlainText().size());
    EXPECT_EQ(start, 0);
    console.update_frame(rows_of({"xGGA RMC LOST"}));
    EXPECT_FALSE(coloured_at(console, start + 1));
    // In "xGGA RMC LOST" the words start at 1, 5 and 9, and only RMC is in the second file. LOST
    // stays uncoloured and the session connected, which shows that the replaced halt tag is gone
    // as well.
    EXPECT_EQ(colour_at(console, start + 5), colour("blue"));
    EXPECT_FALSE(coloured_at(console, start + 9));
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Connected);
}

TEST_F(Console, CornerBetweenTheScrollBarsInTheWindowColour) {
    ASSERT_TRUE(shown());
    const QImage image = window->grab().toImage();
    const QPlainTextEdit* text =
        child<QPlainTextEdit>(child<ConsoleFrame>(app->appmaster, "frm_console"), "txt_console");
    // The middle of the square where the two bars meet, and a point inside the text area.
    const auto centre = [this](const QWidget* bar) {
        return bar->mapTo(window.get(), bar->rect().center());
    };
    // No widget marks the corner itself, so its middle is put together from the x of the vertical
    // bar and the y of the horizontal one. Both are mapped to the window because the image shows
    // the whole window; these positions match its pixels at a device pixel ratio of 1.
    const QPoint corner(centre(text->verticalScrollBar()).x(),
                        centre(text->horizontalScrollBar()).y());
    const QPoint inside = text->viewport()->mapTo(window.get(), QPoint(5, 5));
    EXPECT_EQ(image.pixelColor(corner), window->palette().color(QPalette::Window));
    EXPECT_EQ(image.pixelColor(inside), colour("black"));
}

TEST_F(Console, UserCannotType) {
    window->show();
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    console.update_frame(rows_of({"first"}));
    QTest::keyClicks(child<QPlainTextEdit>(&console, "txt_console"), "typed");
    EXPECT_EQ(text_of(console), "first\n");
}

// Counts the paint events of one widget and collects the area they covered.
class PaintCounter : public QObject {
  public:
    // An event filter sees the paint events without a subclass of the widget. Qt drops the filter
    // when this object is destroyed, so a counter made inside a loop counts for that round only.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    QRegion area;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        ++paints;
        area += static_cast<QPaintEvent*>(event)->region();
        // Returning false passes the event on, so the widget still paints itself while being
        // counted.
        return false;
    }
};

// Lines of new widths change the horizontal range; only the horizontal bar repaints for it.
TEST_F(Console, AWiderLineRepaintsOnlyTheHorizontalBar) {
    ASSERT_TRUE(shown());
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    QPlainTextEdit* text = child<QPlainTextEdit>(&console, "txt_console");
    // A full console: new lines push as many old ones out, the vertical range stays.
    const std::string narrow(300, 'W');
    console.update_frame(rows_of(std::vector<std::string>(150, narrow)));
    settle(text);
    // Installed after settle(), so the paints of the first filling are not counted.
    PaintCounter horizontal(text->horizontalScrollBar());
    PaintCounter vertical(text->verticalScrollBar());
    const int range = text->horizontalScrollBar()->maximum();
    console.update_frame(rows_of({std::string(400, 'W'), narrow}));
    settle(text);
    // Proves that the wider line really changed the range; otherwise an unpainted vertical bar
    // would say nothing.
    ASSERT_GT(text->horizontalScrollBar()->maximum(), range);
    EXPECT_GT(horizontal.paints, 0);
    EXPECT_EQ(vertical.paints, 0);
}

// A full console taking lines no wider than the widest it holds, which has scrolled out of view:
// the horizontal range stays, and neither scroll bar is drawn again.
TEST_F(Console, LinesNoWiderLeaveTheScrollBarsAlone) {
    ASSERT_TRUE(shown());
    app->configuration.set(setting::MAX_LINES, 100);
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    QPlainTextEdit* text = child<QPlainTextEdit>(&console, "txt_console");
    // Lines of a few widths, the widest among the last ones, in view.
    std::vector<std::string> lines;
    // 99 lines and the empty last one fill the limit of 100 exactly, so every later line pushes
    // one out. Widths run from 200 to 260 characters.
    for (int line = 0; line < 99; ++line) lines.push_back(std::string(200 + line % 7 * 10, 'W'));
    // The widest line sits near the end, so it is laid out and measured in the first drawing. The
    // four batches of three move it from index 95 to 83, still in the document, so the range must
    // keep its 300 characters although the new lines have at most 250.
    lines[95] = std::string(300, 'W');
    console.update_frame(rows_of(lines));
    settle(text);
    const int range = text->horizontalScrollBar()->maximum();
    PaintCounter horizontal(text->horizontalScrollBar());
    PaintCounter vertical(text->verticalScrollBar());
    const std::vector<std::string> narrower = {std::string(210, 'W'), std::string(230, 'W'),
                                               std::string(250, 'W')};
    for (int batch = 0; batch < 4; ++batch) {
        console.update_frame(rows_of(narrower));
        settle(text);
        EXPECT_EQ(text->horizontalScrollBar()->maximum(), range) << "batch " << batch;
    }
    EXPECT_EQ(horizontal.paints, 0);
    EXPECT_EQ(vertical.paints, 0);
}

// Lines numbered from `first`, of a few widths.
std::vector<std::string> numbered_lines(int first, int count) {
    std::vector<std::string> lines;
    for (int line = first; line < first + count; ++line)
        lines.push_back("line " + std::to_string(line) + std::string(line % 5 * 7, '='));
    return lines;
}

// The lines that stay in view are moved up on the screen rather than drawn again; whatever came
// and went, the screen then shows what a fresh drawing of the text area shows.
TEST_F(Console, ScreenShowsTheTextAsDrawnAfresh) {
    ASSERT_TRUE(shown());
    app->configuration.set(setting::MAX_LINES, 100);
    // array() is needed here: nlohmann::json turns a braced list of pairs that begin with a string
    // into an object, and the tags must be a list of lists.
    app->configuration.set(setting::COLOUR_TAGS, ordered_json::array({{"line 1", "yellow"}}));
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    // The application's console existed before the tags were set, so it has to be told to read
    // them.
    console.load_colour_tags();
    QPlainTextEdit* text = child<QPlainTextEdit>(&console, "txt_console");
    QWidget* area = text->viewport();
    int next = 0;
    auto add = [&](int count) {
        console.update_frame(rows_of(numbered_lines(next, count)));
        next += count;
        // Lets the queued scrolling and painting happen in the normal way, which is what the
        // picture taken afterwards has to show.
        QCoreApplication::processEvents();
    };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"the first lines", [&] { add(3); }},
        {"filling the view", [&] { add(30); }},
        {"up to the limit", [&] { add(80); }},
        {"one line at the limit", [&] { add(1); }},
        {"a few lines", [&] { add(4); }},
        {"coloured lines",
         [&] {
             app->configuration.set(setting::COLOUR_TAGGING, 1);
             add(12);
             app->configuration.set(setting::COLOUR_TAGGING, 0);
         }},
        {"more than the view holds", [&] { add(45); }},
        {"a lower limit, no new line",
         [&] {
             app->configuration.set(setting::MAX_LINES, 60);
             add(0);
         }},
        {"scrolled up without autoscroll",
         [&] {
             app->configuration.set(setting::AUTOSCROLL, 0);
             // Moves the view off the end so that the next lines arrive while older text is on
             // screen. The scroll is drawn before they are added, which keeps the two changes
             // apart.
             text->verticalScrollBar()->setValue(10);
             QCoreApplication::processEvents();
             add(5);
         }},
        {"at the top without autoscroll",
         [&] {
             // At the top, the lines that leave the full console are the ones in view, so the
             // screen content itself has to change.
             text->verticalScrollBar()->setValue(0);
             QCoreApplication::processEvents();
             add(2);
         }},
        {"autoscroll again",
         [&] {
             app->configuration.set(setting::AUTOSCROLL, 1);
             add(3);
         }},
        {"another format and font",
         [&] {
             app->configuration.set(setting::CONSOLE_FORMAT, "Hex Tabular");
             add(2);
         }},
        {"lines in the new font", [&] { add(2); }},
    };
    // The steps build on each other through the text, settings and scroll position left behind, so
    // their order is part of the test.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        const QImage shown = on_screen(area);
        // Redraws the whole area at once. The earlier picture was taken first, so pixels left
        // stale or moved wrongly before this point show up as a difference.
        area->repaint();
        EXPECT_EQ(shown, on_screen(area));
    }
}

// A full console taking a few lines draws those lines, not the whole text area.
TEST_F(Console, NewLinesAtTheLimitDrawOnlyThemselves) {
    ASSERT_TRUE(shown());
    app->configuration.set(setting::MAX_LINES, 100);
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    QPlainTextEdit* text = child<QPlainTextEdit>(&console, "txt_console");
    console.update_frame(rows_of(numbered_lines(0, 120)));
    // Gets the first full drawing over with, so that the counters below see only the later
    // updates.
    QCoreApplication::processEvents();
    const int line_height = text->fontMetrics().lineSpacing();
    for (int count : {1, 3}) {
        SCOPED_TRACE(count);
        PaintCounter painted(text->viewport());
        console.update_frame(rows_of(numbered_lines(200, count)));
        QCoreApplication::processEvents();
        // If nothing had been painted, the covered area would be empty and both height limits
        // would hold for no reason.
        EXPECT_GT(painted.paints, 0);
        // The new lines, the empty last line, and what is left below them.
        EXPECT_LE(painted.area.boundingRect().height(), (count + 3) * line_height);
        EXPECT_LT(painted.area.boundingRect().height(), text->viewport()->height() / 2);
    }
}

// The text is drawn in the foreground colour on the console's own background.
TEST_F(Console, DrawsTheForegroundOnTheBackground) {
    window->show();
    ConsoleFrame& console = *child<ConsoleFrame>(app->appmaster, "frm_console");
    console.update_frame(rows_of({"GNGGA first line", "GNRMC second line"}));
    QWidget* viewport = child<QPlainTextEdit>(&console, "txt_console")->viewport();
    const QImage before = viewport->grab().toImage();
    const QRgb background = colour(BGCOL).rgb();
    // Two short lines at the top leave the bottom right corner free of text, so this pixel is pure
    // background.
    EXPECT_EQ(before.pixel(before.width() - 2, before.height() - 2), background);
    int foreground = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            foreground += before.pixel(x, y) == colour(FGCOL).rgb();
    EXPECT_GT(foreground, 0);
}
