// SPDX-License-Identifier: GPL-3.0-or-later
// Recording the track as a user does: "Record Track" with its folder, a connection to a receiver
// that sends fixes, the GPX file whole after every fix and closed at STOP, and a folder that
// cannot take the file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "orbiscope/protocol/nmea_checksum.h"
#include "panels/panel_fixture.h"
#include "support/held_connection.h"
#include "support/pty_pair.h"

namespace orbiscope {
namespace {

using namespace testing;

constexpr const char* TAIL = "</trkseg></trk></gpx>\n";

QStringList tracks(const QString& dir) {
    return QDir(dir).entryList({"orbistrack-*.gpx"}, QDir::Files);
}

QByteArray contents(const QString& dir) {
    const QStringList found = tracks(dir);
    if (found.size() != 1) return {};
    QFile file(QDir(dir).filePath(found.front()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TrackRecording : public ::testing::Test {
  protected:
    void SetUp() override { h.window->show(); }

    QCheckBox* box() { return child<QCheckBox>(&settings_panel(h), "chk_track"); }
    // Sends one epoch, GGA then RMC, and waits until the app has handled both.
    void send_epoch(const std::string& time, const std::string& lat) {
        QSignalSpy handled(&h.app->session, &ReceiverSession::message_received);
        line.send(nmea::make_sentence("GNGGA," + time + "," + lat +
                                      ",N,03737.03800,E,1,14,0.70,156.00,M,14.5,M,,") +
                  nmea::make_sentence("GNRMC," + time + ",A," + lat +
                                      ",N,03737.03800,E,0.0,0.0,191226,,,A"));
        while (handled.count() < 2) ASSERT_TRUE(handled.wait(10000));
    }

    QTemporaryDir folder;
    PtyPair line;
    AppHarness h;
};

TEST_F(TrackRecording, EachFixReachesTheFileWholeAndStopClosesIt) {
    h.dialogs->paths.push_back(folder.path());
    QTest::mouseClick(box(), Qt::LeftButton);
    EXPECT_TRUE(box()->isChecked());
    EXPECT_EQ(stored(h, setting::RECORD_TRACK), 1);
    EXPECT_EQ(stored(h, setting::TRACK_PATH), folder.path().toStdString());
    EXPECT_TRUE(tracks(folder.path()).isEmpty());  // not before a connection

    open_serial(h.app->session, line);
    ASSERT_EQ(tracks(folder.path()).size(), 1);
    send_epoch("120000.00", "5545.34800");
    send_epoch("120001.00", "5545.35000");
    // The first epoch ended with the second one's GGA: its point is in a whole document.
    QByteArray text = contents(folder.path());
    EXPECT_TRUE(text.endsWith(TAIL)) << text.toStdString();
    EXPECT_EQ(text.count("<trkpt "), 1) << text.toStdString();
    EXPECT_TRUE(
        text.contains("<trkpt lat=\"55.755800000\" lon=\"37.617300000\"><ele>156.000</ele>"
                      "<time>2026-12-19T12:00:00Z</time>"))
        << text.toStdString();

    QTest::mouseClick(child<QToolButton>(&settings_panel(h), "btn_disconnect"), Qt::LeftButton);
    text = contents(folder.path());
    EXPECT_EQ(text.count("<trkpt "), 2) << text.toStdString();
    EXPECT_TRUE(text.endsWith(TAIL)) << text.toStdString();
    EXPECT_EQ(text.count("</gpx>"), 1);
}

TEST_F(TrackRecording, AFolderThatCannotTakeTheTrackEndsRecordingWithItsReason) {
    h.dialogs->paths.push_back(folder.filePath("gone"));
    QTest::mouseClick(box(), Qt::LeftButton);
    ASSERT_TRUE(box()->isChecked());
    const HeldRecording recording;
    recording.open(h.app->session);
    EXPECT_TRUE(status_message(h).startsWith("Track recording stopped: "))
        << status_message(h).toStdString();
    EXPECT_FALSE(box()->isChecked());
    EXPECT_EQ(stored(h, setting::RECORD_TRACK), 0);
    EXPECT_EQ(stored(h, setting::TRACK_PATH), "");
}

TEST_F(TrackRecording, CancellingTheFolderLeavesRecordingOff) {
    QTest::mouseClick(box(), Qt::LeftButton);  // no folder chosen
    EXPECT_FALSE(box()->isChecked());
    EXPECT_EQ(stored(h, setting::RECORD_TRACK), 0);
}

}  // namespace
}  // namespace orbiscope
