// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/data_log.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <sstream>

#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"

namespace orbiscope {
namespace {

// Checks the data log mostly by writing files into a temporary directory and comparing their
// names, their bytes and the log's line count. The fixture supplies a log on a ticking clock, so
// file names are known in advance, and one short frame as the usual message. The tests go from
// naming and formats through replay, rotation and closing to failures, which write_logfile()
// reports as a text that is empty on success. Those that need a full disk or delete an open file
// are left out on Windows.
std::string file_content(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// A local clock that moves one second per reading, so every file gets its own name.
struct TickingClock {
    // The time is handed out before it moves on: the first reading is 14:30:12, the second
    // 14:30:13.
    QDateTime time = QDateTime(QDate(2025, 9, 5), QTime(14, 30, 12));
    QDateTime operator()() {
        const QDateTime now = time;
        time = time.addSecs(1);
        return now;
    }
};

class DataLogTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    TickingClock ticks;
    // The log reads the clock through this, so ticks is declared before it and outlives it. Both
    // are destroyed before dir, which removes the folder.
    DataLog log{[this] { return ticks(); }};
    const Bytes poll = build_frame('V', Bytes(3, '\0'));
};

TEST(DataLogFileName, IsOrbisModeStampAndExtension) {
    const QDateTime time(QDate(2025, 1, 31), QTime(23, 59, 59));
    const auto file = set_filename("/logs", "data", "log", time);
    EXPECT_EQ(file.name, "orbisdata-20250131235959.log");
    EXPECT_EQ(file.path, QDir::toNativeSeparators("/logs/orbisdata-20250131235959.log"));
    // An empty folder gives the bare name, with no separator in front.
    EXPECT_EQ(set_filename("", "data", "log", time).path, "orbisdata-20250131235959.log");
}

TEST_F(DataLogTest, FirstWriteOpensAFileNamedByTheLocalTime) {
    ASSERT_EQ(log.write_logfile(dir.path(), "Hex String", poll, nullptr), "");
    EXPECT_EQ(QFileInfo(log.logname()).fileName(), "orbisdata-20250905143012.log");
    // Twenty hex digits for ten bytes: 4b4c5452 is KLTR in ASCII, 56 is V, then come the three
    // zero payload bytes and two closing ones. The log is still open here, so the write must have
    // reached the file before returning.
    EXPECT_EQ(file_content(log.logname()), "4b4c5452560000005600\r");
    EXPECT_EQ(log.lines(), 1);
}

TEST_F(DataLogTest, ParsedTextEndsWithACarriageReturnOnly) {
    const Bytes raw = nmea::make_sentence("GNZDA,120000,15,12,2026,00,00");
    const auto parsed = nmea::parse_message(raw);
    ASSERT_EQ(log.write_logfile(dir.path(), "Parsed", raw, parsed.get()), "");
    // The expected text comes from the parser itself, so this pins down the ending and not the
    // wording.
    EXPECT_EQ(file_content(log.logname()), parsed->str() + "\r");
}

TEST_F(DataLogTest, BinaryLogReplaysToTheSameMessages) {
    // Sentence, record, sentence: the reader has to cross from one protocol to the other in both
    // directions.
    const std::vector<Bytes> recorded = {
        nmea::make_sentence("GNGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
        build_frame('s', Bytes(3, '\1')), nmea::make_sentence("GNZDA,120000,15,12,2026,00,00")};
    for (const Bytes& raw : recorded)
        ASSERT_EQ(log.write_logfile(dir.path(), "Binary", raw, nullptr), "");
    log.close_logfile();

    FileStream stream(log.logname().toStdString());
    KLTRReader reader(stream, nmea::parse_message);
    std::vector<Bytes> replayed;
    // A result without raw bytes ends the replay.
    for (ReadResult result = reader.read(); result.raw; result = reader.read()) {
        ASSERT_NE(result.parsed, nullptr);
        replayed.push_back(*result.raw);
    }
    EXPECT_EQ(replayed, recorded);
}

TEST_F(DataLogTest, CombinedFormatCountsTwoItemsAndRotatesAfterTheLimit) {
    // At two items a message, 5000 messages make 10000 and the file goes on; the next makes 10002
    // and ends it.
    for (int message = 1; message <= 5001; ++message)
        ASSERT_EQ(log.write_logfile(dir.path(), "Parsed + Hex Tabular", poll, nullptr), "");
    // The log names its files in the system's own form (backslashes on Windows).
    const QString first = QDir::toNativeSeparators(dir.filePath("orbisdata-20250905143012.log"));
    EXPECT_NE(log.logname(), first);  // 10002 items: the first file is done
    EXPECT_EQ(log.lines(), 0);
    ASSERT_EQ(log.write_logfile(dir.path(), "Parsed + Hex Tabular", poll, nullptr), "");
    EXPECT_EQ(log.lines(), 2);
    EXPECT_EQ(log.logname(),
              QDir::toNativeSeparators(dir.filePath("orbisdata-20250905143013.log")));
    const std::string one_message = file_content(log.logname());
    // The second file holds exactly one message and so gives the size of each. The product shows
    // that the message which passed the limit still went whole into the first file.
    EXPECT_EQ(file_content(first).size(), 5001 * one_message.size());
}

TEST_F(DataLogTest, RotationWithinTheSameSecondContinuesTheSameFile) {
    DataLog same_second{[] { return QDateTime(QDate(2025, 9, 5), QTime(14, 30, 12)); }};
    // The limit must be passed, not just reached. Were it 3, messages 1 to 4 would fill the first
    // stretch and the fifth would count as 1.
    for (int message = 1; message <= MAXLOGLINES + 2; ++message)
        ASSERT_EQ(same_second.write_logfile(dir.path(), "Hex String", poll, nullptr), "");
    EXPECT_EQ(same_second.lines(), 1);
    // An item is 21 bytes, twenty digits and a carriage return. The frozen clock gives the same
    // name again, so the file must be appended to; truncating it would leave 21 bytes in all.
    EXPECT_EQ(file_content(same_second.logname()).size(), (MAXLOGLINES + 2) * 21u);
}

TEST_F(DataLogTest, ClosedLogDropsWritesUntilOpenedAgain) {
    ASSERT_EQ(log.write_logfile(dir.path(), "Hex String", poll, nullptr), "");
    const QString first = log.logname();
    log.close_logfile();
    // A write after an explicit close reports no error and opens nothing, unlike the very first
    // write, which opens the file by itself.
    ASSERT_EQ(log.write_logfile(dir.path(), "Hex String", poll, nullptr), "");
    EXPECT_EQ(file_content(first), "4b4c5452560000005600\r");
    ASSERT_EQ(log.open_logfile(dir.path()), "");
    ASSERT_EQ(log.write_logfile(dir.path(), "Hex String", poll, nullptr), "");
    // The clock has moved on, so the reopened log has a new file with one item in it, not two.
    EXPECT_EQ(file_content(log.logname()), "4b4c5452560000005600\r");
}

TEST_F(DataLogTest, UnusableFolderGivesAnErrorTextAndWritesNothing) {
    // A NUL inside the name would make the system write to "stray" instead.
    for (const QString& folder :
         {dir.filePath("absent"), dir.filePath("stray") + QChar::Null + QStringLiteral("/sub")}) {
        DataLog fresh{[this] { return ticks(); }};
        EXPECT_FALSE(fresh.write_logfile(folder, "Binary", poll, nullptr).isEmpty());
        EXPECT_FALSE(fresh.is_open());
        // Lists the whole directory, so a file named stray or a newly made folder would fail the
        // test too.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList());
    }
}

#ifndef _WIN32  // /dev/full and file size limits stand in for a full disk on Linux
TEST_F(DataLogTest, AFullDiskGivesTheSystemsReason) {
    // The first file the log opens is /dev/full, which takes no byte: ENOSPC.
    const QString first_name = set_filename(dir.path(), "data", "log", TickingClock{}.time).path;
    // The link bears the name the log is about to choose, made from the clock's starting time, so
    // opening that file leads to the device.
    ASSERT_TRUE(QFile::link("/dev/full", first_name));
    const QString error = log.write_logfile(dir.path(), "Binary", poll, nullptr);
    EXPECT_EQ(error, first_name + ": No space left on device");
    EXPECT_FALSE(log.is_open());
}

TEST_F(DataLogTest, DeletingTheFileOrItsFolderStopsTheLogAtTheNextWrite) {
    struct Case {
        const char* deleted;
        std::function<void(const QString& file)> remove;
    };
    const Case cases[] = {
        {"the file", [](const QString& file) { QFile::remove(file); }},
        {"its folder", [](const QString& file) { QFileInfo(file).dir().removeRecursively(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        // The label doubles as a folder name, which keeps the two cases apart.
        const QString folder = dir.filePath(c.deleted);
        ASSERT_TRUE(QDir().mkpath(folder));
        DataLog fresh{[this] { return ticks(); }};
        ASSERT_EQ(fresh.write_logfile(folder, "Binary", poll, nullptr), "");
        // On Unix-like systems an open file can be deleted and still be written to, so the write
        // alone would not fail: the log has to notice that its file is gone.
        c.remove(fresh.logname());
        EXPECT_EQ(fresh.write_logfile(folder, "Binary", poll, nullptr),
                  fresh.logname() + ": the file or its folder was deleted");
        EXPECT_FALSE(fresh.is_open());
    }
}

TEST_F(DataLogTest, AWriteCutShortLeavesOnlyWholeItems) {
    ASSERT_EQ(log.write_logfile(dir.path(), "Binary", poll, nullptr), "");
    // A file size limit stands in for a disk that fills up within an item: the system takes four
    // bytes of it, then refuses the rest with EFBIG.
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // The signal's default action would end the test process; once it is ignored, the write fails
    // with an error instead.
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit;
    // The limit is on the whole file: ten bytes are there already, so 14 leaves room for four
    // more. Only the soft limit is lowered, because an unprivileged process cannot raise a hard
    // one again.
    limit.rlim_cur = poll.size() + 4;
    setrlimit(RLIMIT_FSIZE, &limit);
    const QString error = log.write_logfile(dir.path(), "Binary", poll, nullptr);
    // Limit and handler apply to the whole process, so both are put back before the checks and the
    // tests that follow.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(error, log.logname() + ": File too large");
    EXPECT_FALSE(log.is_open());
    // The four bytes that got through must be gone again: the file holds ten bytes, not fourteen.
    EXPECT_EQ(file_content(log.logname()), poll);
}
#endif

}  // namespace
}  // namespace orbiscope
