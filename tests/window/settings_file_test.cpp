// SPDX-License-Identifier: GPL-3.0-or-later
// The App's settings file: its defaults start with the App's widgets, the exact bytes it writes,
// the messages of a load, and what the command line and the environment add at start-up. The
// settings store itself is tested in tests/core/configuration_test.cpp.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "orbiscope/core/configuration.h"
#include "support/app_harness.h"
#include "support/settings_files.h"

namespace orbiscope {
namespace {

using json = nlohmann::ordered_json;
using testing::AppHarness;
using testing::read_file;
using testing::write_file;

class SettingsFile : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // The order of these members matters: the path needs dir, and config refers into h. The named
    // file does not exist, so the store starts from its defaults.
    AppHarness h{dir.filePath("absent.json")};
    Configuration& config = h.app->configuration;
};

TEST_F(SettingsFile, DefaultsStartWithTheWidgetsThenTheTableInOrder) {
    std::vector<std::string> keys;
    // ordered_json keeps the order of insertion, which is what gives the checks on the first and
    // last keys a meaning.
    for (const auto& [key, value] : config.settings().items()) keys.push_back(key);
    // Seven widget keys and 75 from the table. It is an ASSERT because the next check reads nine
    // keys from the front: the seven widgets and the first two of the table.
    ASSERT_EQ(keys.size(), 7u + 75u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 9),
              (std::vector<std::string>{"Banner", "Settings", "Status", "Sky View", "Levels",
                                        "Scatter Plot", "Console", "checkforupdate_b",
                                        "transient_dialog_b"}));
    EXPECT_EQ(keys.back(), "colortags_l");
    EXPECT_EQ(config.get("Console"), true);
    EXPECT_EQ(config.get(setting::GUI_INTERVAL), 0.05);
    EXPECT_EQ(config.get(setting::BPS_RATE), 230400);
    // The JSON library compares 2 and 2.0 as equal, so the type is checked on its own. It decides
    // whether the file says 2.0 or 2.
    EXPECT_TRUE(config.get(setting::STOP_BITS).is_number_float());
    EXPECT_EQ(config.get(setting::SCATTER_SETTINGS)["scattercenter_s"], "Average");
}

// The form has a space after each comma and colon, which the JSON library's plain dump() leaves
// out. Widget keys are written as true or false, while the flags ending in _b are written as 0 or
// 1.
TEST_F(SettingsFile, SavedFileHasTheExactOneLineForm) {
    config.set(setting::USER_PORT, "/dev/pts/Ж");
    const QString out = dir.filePath("out.json");
    ASSERT_EQ(config.savefile(out), "");
    const QByteArray text = read_file(out);
    EXPECT_TRUE(text.startsWith(R"({"Banner": true, "Settings": true, "Status": true, )"
                                R"("Sky View": true, "Levels": true, "Scatter Plot": true, )"
                                R"("Console": true, "checkforupdate_b": 0, )"
                                R"("transient_dialog_b": 1, "guiupdateinterval_f": 0.05, )"))
        << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(R"("stopbits_f": 2.0, )"));
    // The Cyrillic letter set above is written as its escape, not as UTF-8 bytes.
    EXPECT_TRUE(text.contains(R"("userport_s": "/dev/pts/\u0416", )"));
    EXPECT_TRUE(
        text.contains(R"("scattersettings_d": {"scatterautorange_b": 1, )"
                      R"("scattercenter_s": "Average", "scatterinterval_n": 1, )"
                      R"("scatterscale_n": 100, "scatterlat_f": 0.0, "scatterlon_f": 0.0})"));
    EXPECT_TRUE(text.endsWith(R"("usermaps_l": [], "colortags_l": []})"));
    EXPECT_FALSE(text.contains('\n'));
}

TEST(SettingsFileAtStartUp, NamedInputsBeatTheEnvironmentWhichBeatsTheFile) {
    QTemporaryDir dir;
    const QString path = write_file(dir, R"({"userport_s": "/dev/file", "mqapikey_s": "filekey"})");
    // The environment has to be set before the harness is built, since the start-up is what
    // applies it.
    qputenv("ORBISCOPE_USERPORT", "/dev/env");
    // The shell that runs the tests may have this set, and then the file's key would not show
    // through.
    qunsetenv("MQAPIKEY");
    {
        AppHarness h(path);
        EXPECT_EQ(h.app->configuration.get(setting::USER_PORT), "/dev/env");
        EXPECT_EQ(h.app->configuration.get(setting::MAP_API_KEY), "filekey");
        h.app->configuration.loadcli(QString("/dev/named"), std::nullopt);
        EXPECT_EQ(h.app->configuration.get(setting::USER_PORT), "/dev/named");
    }
    qputenv("MQAPIKEY", "envkey");
    {
        // With no settings file, the key can only come from the environment.
        AppHarness h(dir.filePath("absent.json"));
        EXPECT_EQ(h.app->configuration.get(setting::MAP_API_KEY), "envkey");
    }
    // The environment belongs to the whole process, so values left here would reach later tests in
    // the same program.
    qunsetenv("ORBISCOPE_USERPORT");
    qunsetenv("MQAPIKEY");
}

QByteArray fixture(const char* name) {
    // The source directory is a string literal joined at compile time, so the fixtures are found
    // from whatever directory the tests run in.
    return read_file(QString(ORBISCOPE_SOURCE_DIR "/tests/fixtures/settings/") + name);
}

// The fixtures hold the bytes the store wrote before it was typed: the file form stays.
TEST_F(SettingsFile, SavedBytesMatchTheFixtures) {
    // The defaults go first, because loading the full file below changes the same store.
    const QString defaults = dir.filePath("defaults.json");
    ASSERT_EQ(config.savefile(defaults), "");
    EXPECT_EQ(read_file(defaults), fixture("defaults-saved.json"));

    const QString in = dir.filePath("full.json");
    // QFile::copy does not overwrite and returns false when the target exists. The load then reads
    // a copy, not the fixture in the source tree.
    ASSERT_TRUE(QFile::copy(ORBISCOPE_SOURCE_DIR "/tests/fixtures/settings/full-input.json", in));
    ASSERT_EQ(config.loadfile(in).second, "");
    const QString out = dir.filePath("full-saved.json");
    ASSERT_EQ(config.savefile(out), "");
    EXPECT_EQ(read_file(out), fixture("full-saved.json"));
}

// Every key with a value of a wrong type, every key with a letter too many, and a few odd files.
TEST_F(SettingsFile, LoadMessagesMatchTheFixture) {
    // Each line is a JSON object: "file" holds the text of a settings file and "message" the
    // result expected from loading it. One store takes all the cases in turn, so a message must
    // not depend on the loads before it.
    const QList<QByteArray> lines = fixture("messages.jsonl").split('\n');
    int cases = 0;
    for (const QByteArray& line : lines) {
        // Splitting after a final newline leaves an empty last piece, and json::parse would throw
        // on it.
        if (line.isEmpty()) continue;
        const json expected = json::parse(line.toStdString());
        const QString path =
            write_file(dir, QByteArray::fromStdString(expected["file"].get<std::string>()));
        EXPECT_EQ(config.loadfile(path).second.toStdString(),
                  expected["message"].get<std::string>())
            << line.toStdString();
        ++cases;
    }
    // Keeps an empty or shortened fixture from passing unnoticed: at least 163 cases must have
    // run.
    EXPECT_GT(cases, 2 * 81);
}

}  // namespace
}  // namespace orbiscope
