// SPDX-License-Identifier: GPL-3.0-or-later
// Switching the data log on and off as a user does: with the directory chooser open while
// messages keep arriving, after a folder that failed, and across settings loads.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QTest>

#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "panels/panel_fixture.h"

namespace orbiscope {
namespace {

using namespace testing;

// Log files anywhere under `dir`.
QStringList log_files(const QString& dir) {
    return QDir(dir).entryList({"orbisdata-*.log"}, QDir::Files);
}

class DataLogSwitch : public ::testing::Test {
  protected:
    void SetUp() override {
        // Anything logged without a folder would land in the working directory.
        previous_dir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workdir.path()));
        h.window->show();
    }
    void TearDown() override { QDir::setCurrent(previous_dir); }

    void click_datalog() {
        QTest::mouseClick(child<QCheckBox>(&panel(), "chk_datalog"), Qt::LeftButton);
    }
    void handle_message() {
        const Bytes sentence =
            nmea::make_sentence("GPGGA,092725.00,4717.11,N,00833.91,E,1,8,1.0,499.6,M,48.0,M,,");
        h.app->on_message_received(sentence, nmea::parse_message(sentence));
    }
    SettingsFrame& panel() { return settings_panel(h); }

    QTemporaryDir workdir;
    QTemporaryDir logs;
    QString previous_dir;
    AppHarness h;
};

TEST_F(DataLogSwitch, MessagesWhileTheChooserIsOpenAreNotLoggedAndCancelLeavesNoFile) {
    h.dialogs->while_open = [this] { handle_message(); };
    click_datalog();
    EXPECT_FALSE(child<QCheckBox>(&panel(), "chk_datalog")->isChecked());
    EXPECT_EQ(stored(h, setting::DATA_LOG), 0);
    EXPECT_TRUE(log_files(workdir.path()).isEmpty());
    handle_message();
    EXPECT_TRUE(log_files(workdir.path()).isEmpty());
}

TEST_F(DataLogSwitch, MessagesWhileTheChooserIsOpenAreNotLoggedAndAPickLogsInTheFolder) {
    h.dialogs->while_open = [this] { handle_message(); };
    h.dialogs->paths.push_back(logs.path());
    click_datalog();
    EXPECT_EQ(stored(h, setting::DATA_LOG), 1);
    handle_message();
    EXPECT_TRUE(log_files(workdir.path()).isEmpty());
    EXPECT_EQ(log_files(logs.path()).size(), 1);
}

TEST_F(DataLogSwitch, AFailedFolderIsForgottenSoTheNextSwitchOnAsksAgain) {
    h.dialogs->paths.push_back(workdir.filePath("gone"));  // no such folder: the log cannot open
    click_datalog();
    EXPECT_TRUE(status_message(h).startsWith("Data logging stopped: "))
        << status_message(h).toStdString();
    EXPECT_FALSE(child<QCheckBox>(&panel(), "chk_datalog")->isChecked());
    EXPECT_EQ(stored(h, setting::LOG_PATH), "");

    h.dialogs->paths.push_back(logs.path());
    click_datalog();
    EXPECT_EQ(h.dialogs->requests.size(), 2u);
    EXPECT_EQ(stored(h, setting::DATA_LOG), 1);
    EXPECT_EQ(stored(h, setting::LOG_PATH), logs.path().toStdString());
    EXPECT_EQ(status_message(h), "Data logging enabled: " + logs.path());
    handle_message();
    EXPECT_EQ(log_files(logs.path()).size(), 1);
}

TEST_F(DataLogSwitch, DeletingTheLogFolderWhileLoggingStopsTheLogAtTheNextMessage) {
    QTemporaryDir parent;
    const QString folder = parent.filePath("logs");
    ASSERT_TRUE(QDir().mkpath(folder));
    h.dialogs->paths.push_back(folder);
    click_datalog();
    handle_message();
    ASSERT_EQ(log_files(folder).size(), 1);
    ASSERT_TRUE(QDir(folder).removeRecursively());

    handle_message();
    EXPECT_TRUE(
        status_message(h).startsWith("Data logging stopped: " + QDir::toNativeSeparators(folder)))
        << status_message(h).toStdString();
    EXPECT_TRUE(status_message(h).endsWith(": the file or its folder was deleted"));
    EXPECT_FALSE(child<QCheckBox>(&panel(), "chk_datalog")->isChecked());
    EXPECT_EQ(stored(h, setting::DATA_LOG), 0);
}

// Bytes in all log files of `dir`.
qint64 logged_bytes(const QString& dir) {
    qint64 total = 0;
    for (const QFileInfo& file : QDir(dir).entryInfoList({"orbisdata-*.log"}, QDir::Files))
        total += file.size();
    return total;
}

enum class Before { Never, On, OnThenOff };

struct ReloadCase {
    const char* name;
    Before before;
    const char* file;  // the settings loaded from the menu; %1 the log folder
    bool logging_after;
};

class DataLogSwitchReload : public DataLogSwitch,
                            public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(DataLogSwitchReload, TheSwitchTheFormatBoxAndTheLogFollowTheLoadedValue) {
    const ReloadCase& c = GetParam();
    if (c.before != Before::Never) {
        h.dialogs->paths.push_back(logs.path());
        click_datalog();
        handle_message();
        if (c.before == Before::OnThenOff) click_datalog();
    }
    QTemporaryDir dir;
    const QByteArray content = QString(c.file).arg(logs.path()).toUtf8();
    h.dialogs->paths.push_back(write_settings(dir, content));
    h.app->load_config();

    EXPECT_EQ(child<QCheckBox>(&panel(), "chk_datalog")->isChecked(), c.logging_after);
    EXPECT_EQ(child<ListSpinBox>(&panel(), "spn_logformat")->isEnabled(), !c.logging_after);
    EXPECT_EQ(stored(h, setting::DATA_LOG), c.logging_after ? 1 : 0);
    const qint64 before = logged_bytes(logs.path());
    handle_message();
    EXPECT_EQ(logged_bytes(logs.path()) > before, c.logging_after);
    EXPECT_TRUE(log_files(workdir.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DataLogSwitchReload,
    ::testing::Values(
        // Switched off (its file closed), then a file that has it on: messages are logged.
        ReloadCase{"off_then_loaded_on", Before::OnThenOff,
                   R"({"datalog_b": 1, "logpath_s": "%1"})", true},
        // On, then a file that has it off: nothing more is logged and the format is free.
        ReloadCase{"on_then_loaded_off", Before::On, R"({"datalog_b": 0, "logpath_s": "%1"})",
                   false},
        // On without a folder is off: nothing may land in the working directory.
        ReloadCase{"loaded_on_without_folder", Before::Never,
                   R"({"datalog_b": 1, "logpath_s": ""})", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbiscope
