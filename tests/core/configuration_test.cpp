// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/configuration.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "orbiscope/core/file_handler.h"
#include "orbiscope/core/settings_content.h"
#include "orbiscope/core/strings.h"
#include "support/fake_ui_dialogs.h"
#include "support/settings_files.h"

namespace orbiscope {
namespace {

using json = nlohmann::ordered_json;
using testing::read_file;
using testing::write_file;

// Widget keys of a window of its own; the App's, and its settings file as a whole, are tested
// with the App (tests/window/settings_file_test.cpp).
const WidgetKeys WIDGETS = {
    {"Banner", true}, {"Status", true}, {"Levels", true}, {"Console", true}};

// Gives each test a fresh store holding the defaults, which is why tests can expect 100 lines
// without setting it, and a temporary folder for the files it reads and writes.
class ConfigurationTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // The order of these three members matters: the file handler is built on the dialogs and the
    // configuration on the file handler, so each must exist before the next and outlive it.
    testing::FakeUiDialogs dialogs;
    FileHandler files{dialogs, nullptr};
    Configuration config{WIDGETS, files};
};

// An unknown key must throw before anything is stored. The whole store is compared, so a key
// slipped in by the failed call would show up too.
TEST_F(ConfigurationTest, SetRefusesUnknownKeysAndLeavesTheStoreAlone) {
    const json before = config.settings();
    EXPECT_THROW(config.set("nosuchkey_n", 1), std::out_of_range);
    EXPECT_EQ(config.settings(), before);
    // Reading an unknown key throws as well, where a plain JSON lookup with [] could add a null
    // member.
    EXPECT_THROW(config.get("nosuchkey_n"), std::exception);
    config.set(setting::MAX_LINES, 250);
    EXPECT_EQ(config.get(setting::MAX_LINES), 250);
}

// One member put through the validator by itself. The text in member goes between braces as it
// stands, so it must hold both the key and its value.
struct ValidationCase {
    const char* name;
    const char* member;   // one JSON member
    const char* message;  // expected error, empty when accepted
};

class Validation : public ::testing::TestWithParam<ValidationCase> {};

// The end of the key name decides which type is expected: _n int, _f float, _b bool, _d dict, _l
// list, _s str and _t tuple.
TEST_P(Validation, ChecksEachSuffix) {
    const json settings = json::parse(std::string("{") + GetParam().member + "}");
    EXPECT_EQ(validate_config(settings).toStdString(), GetParam().message);
}

// Numbers are judged by how they are written: 9600.0 is refused as an int though it is whole, and
// 1e3 is parsed as a float and reported as 1000.0. A bool passes as an int, and 0.0 as a bool, but
// 2 does not. An array is refused for _t, as JSON has no tuples. "Console" has no type suffix, so
// even a text passes.
INSTANTIATE_TEST_SUITE_P(
    Suffixes, Validation,
    ::testing::Values(
        ValidationCase{"int_with_fraction", R"("bpsrate_n": 9600.0)",
                       "Invalid int value for bpsrate_n: 9600.0"},
        ValidationCase{"int_with_exponent", R"("bpsrate_n": 1e3)",
                       "Invalid int value for bpsrate_n: 1000.0"},
        ValidationCase{"int_text_quoted", R"("maxlines_n": "100")",
                       "Invalid int value for maxlines_n: \"100\""},
        ValidationCase{"int_bool_accepted", R"("maxlines_n": true)", ""},
        ValidationCase{"float_list", R"("timeout_f": [1])",
                       "Invalid float value for timeout_f: [1]"},
        ValidationCase{"float_int_accepted", R"("timeout_f": 1)", ""},
        ValidationCase{"bool_two", R"("rtscts_b": 2)", "Invalid bool value for rtscts_b: 2"},
        ValidationCase{"bool_true_accepted", R"("rtscts_b": true)", ""},
        ValidationCase{"bool_zero_float_accepted", R"("rtscts_b": 0.0)", ""},
        ValidationCase{"bool_text", R"("rtscts_b": "1")", "Invalid bool value for rtscts_b: \"1\""},
        ValidationCase{"dict_list", R"("imusettings_d": [])",
                       "Invalid dict value for imusettings_d: []"},
        ValidationCase{"list_dict", R"("colortags_l": {"a": 1})",
                       "Invalid list value for colortags_l: {\"a\": 1}"},
        ValidationCase{"tuple_always", R"("anything_t": [1, 2])",
                       "Invalid tuple value for anything_t: [1, 2]"},
        ValidationCase{"str_null", R"("units_s": null)", "Invalid str value for units_s: null"},
        ValidationCase{"widget_keys_unchecked", R"("Console": "yes")", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole file is checked before any member is applied. The valid maxlines_n comes first, yet it
// stays at 100 because bpsrate_n fails after it. x_t is wrong as well, but the error names the
// first bad member in file order.
TEST_F(ConfigurationTest, LoadStopsAtTheFirstInvalidMemberAndAppliesNothing) {
    const QString path = write_file(dir, R"({"maxlines_n": 5, "bpsrate_n": 9600.0, "x_t": 1})");
    const auto [read_path, error] = config.loadfile(path);
    EXPECT_EQ(read_path, path);
    EXPECT_EQ(error, "Invalid int value for bpsrate_n: 9600.0");
    EXPECT_EQ(config.get(setting::MAX_LINES), 100);
}

// bogus_n passes the type check, since 3 is an int, and is found to be unknown only while members
// are applied in file order. By then Console is already false, and maxlines_n is never reached. So
// an error from loadfile does not mean that the store is unchanged.
TEST_F(ConfigurationTest, UnrecognisedKeyStopsTheLoadAfterApplyingEarlierMembers) {
    const QString path = write_file(dir, R"({"Console": false, "bogus_n": 3, "maxlines_n": 7})");
    const auto [read_path, error] = config.loadfile(path);
    EXPECT_EQ(error, "Unrecognised setting \"bogus_n\": 3");
    EXPECT_EQ(config.get("Console"), false);
    EXPECT_EQ(config.get(setting::MAX_LINES), 100);
}

// 0.01 is raised to 0.05, while 0.2 is stored as given. The second load shows that the limit works
// from below only and that the first load did not pin the value.
TEST_F(ConfigurationTest, GuiUpdateIntervalHasAFloor) {
    config.loadfile(write_file(dir, R"({"guiupdateinterval_f": 0.01})"));
    EXPECT_EQ(config.get(setting::GUI_INTERVAL), 0.05);
    config.loadfile(write_file(dir, R"({"guiupdateinterval_f": 0.2})"));
    EXPECT_EQ(config.get(setting::GUI_INTERVAL), 0.2);
}

// The content is a QByteArray because some cases hold bytes that are not text. Only part of the
// error is compared, as a parser's message also carries details such as the position.
struct BadFileCase {
    const char* name;
    QByteArray content;
    const char* error_part;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from ConfigurationTest.
class BadFiles : public ConfigurationTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFiles, AreRefusedWithAnErrorAndChangeNothing) {
    const json before = config.settings();
    const auto [path, error] = config.loadfile(write_file(dir, GetParam().content));
    EXPECT_TRUE(error.contains(GetParam().error_part)) << error.toStdString();
    EXPECT_EQ(config.settings(), before);
}

// The garbage case needs its explicit length of 5: it begins with a zero byte, and without the
// length it would be an empty array, the same as empty_file. The deeply nested and huge files are
// well-formed JSON, so only the limits on depth and size can refuse them.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadFiles,
    ::testing::Values(
        BadFileCase{"syntax_error", R"({"maxlines_n": )", "parse error"},
        BadFileCase{"empty_file", "", "parse error"},
        BadFileCase{"binary_garbage", QByteArray("\x00\xff\xfe{\x80", 5), "parse error"},
        BadFileCase{"invalid_utf8_in_text", "{\"units_s\": \"\xff\"}", "parse error"},
        BadFileCase{"top_level_list", "[1, 2]", "does not hold a JSON object"},
        BadFileCase{"top_level_text", "\"hello\"", "does not hold a JSON object"},
        BadFileCase{"deep_nesting",
                    "{\"colortags_l\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}",
                    "nested deeper"},
        BadFileCase{"huge_file", "{\"logpath_s\": \"" + QByteArray(5 * 1024 * 1024, 'a') + "\"}",
                    "larger than"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationTest, MissingFileAndDirectoryGiveTheSystemsText) {
    // The expected text comes from a failed open of the same path, so the test holds whatever the
    // platform or language calls the error.
    QFile absent(dir.filePath("nope.json"));
    ASSERT_FALSE(absent.open(QIODevice::ReadOnly));  // "No such file or directory" on Linux
    EXPECT_TRUE(config.loadfile(absent.fileName()).second.contains(absent.errorString()));
    EXPECT_FALSE(config.loadfile(dir.path()).second.isEmpty());
}

#ifndef _WIN32  // Windows has no FIFOs among its files
// A FIFO would block the open for ever and a device never ends: only regular files are read.
TEST_F(ConfigurationTest, AnythingButARegularFileIsRefusedUnopened) {
    // Nobody writes to this FIFO, so if loadfile opened it for reading, the test would hang here
    // rather than fail.
    const QString fifo = dir.filePath("fifo.json");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString link = dir.filePath("link.json");
    ASSERT_TRUE(QFile::link(fifo, link));
    // The link checks that the target is judged and not the link itself. /dev/null would read as
    // an empty file and end in a parse error, so the exact message compared below shows it was
    // refused earlier.
    for (const QString& path : {fifo, link, QString("/dev/null"), dir.path()}) {
        const json before = config.settings();
        const auto [read_path, error] = config.loadfile(path);
        EXPECT_EQ(read_path, path);
        EXPECT_EQ(error, strings::CONFIG_NOT_REGULAR) << path.toStdString();
        EXPECT_EQ(config.settings(), before);
    }
}
#endif

// Loading a subset leaves the other keys at their present values, and saving writes the store and
// not the loaded file: one key goes in, and all come out, among them maxlines_n with its default
// of 100.
TEST_F(ConfigurationTest, AHandWrittenSubsetLoadsAndSavingWritesEveryKeyAgain) {
    const QString in = write_file(dir, R"({"Console": false})");
    EXPECT_EQ(config.loadfile(in).second, "");
    const QString out = dir.filePath("out.json");
    EXPECT_EQ(config.savefile(out), "");
    const json saved = json::parse(read_file(out).toStdString());
    EXPECT_EQ(saved.size(), config.settings().size());
    EXPECT_EQ(saved["Console"], false);
    EXPECT_EQ(saved["maxlines_n"], 100);
}

// The values cover a changed int, a float written with an exponent and a list within a list.
// Loading into a second store ensures they can come only from the file, and comparing bytes also
// covers key order and number format.
TEST_F(ConfigurationTest, SaveLoadSaveGivesIdenticalBytes) {
    config.set(setting::MAX_LINES, 321);
    config.set(setting::TIMEOUT, 1e-05);
    config.set(setting::COLOUR_TAGS, json::array({json::array({"GGA", "red"})}));
    const QString first = dir.filePath("first.json");
    const QString second = dir.filePath("second.json");
    ASSERT_EQ(config.savefile(first), "");
    Configuration other{WIDGETS, files};
    ASSERT_EQ(other.loadfile(first).second, "");
    EXPECT_EQ(other.settings(), config.settings());
    ASSERT_EQ(other.savefile(second), "");
    EXPECT_EQ(read_file(first), read_file(second));
}

// Widget values are not type-checked on load, so any JSON may be in the store. Saving reduces each
// to whether it counts as true: 0 and the empty text give false, "x" gives true.
TEST_F(ConfigurationTest, WidgetKeysAreSavedAsTrueOrFalse) {
    config.loadfile(write_file(dir, R"({"Console": 0, "Levels": "x", "Status": ""})"));
    const QString out = dir.filePath("out.json");
    ASSERT_EQ(config.savefile(out), "");
    const json saved = json::parse(read_file(out).toStdString());
    EXPECT_EQ(saved["Console"], false);
    EXPECT_EQ(saved["Levels"], true);
    EXPECT_EQ(saved["Status"], false);
}

TEST_F(ConfigurationTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
    const QString target = write_file(dir, "old content that is longer than nothing");
    ASSERT_EQ(config.savefile(target), "");
    // Banner is the first entry of WIDGETS, and the widget keys lead the file.
    EXPECT_TRUE(read_file(target).startsWith("{\"Banner\": true"));
    // Hidden files are counted too, since a temporary file may have a name that starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A missing folder is not created. Both failed saves must return an error text and clean up
    // after themselves, so the count below is still 1.
    EXPECT_FALSE(config.savefile(dir.filePath("missing/dir/x.json")).isEmpty());
    EXPECT_FALSE(config.savefile(dir.path()).isEmpty());  // a folder is not a file
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The fake holds a single path, which the first load uses up. Each later request then ends as if
// the user had cancelled.
TEST_F(ConfigurationTest, DialogsPickTheFilesWhenNoNameIsGiven) {
    const QString path = write_file(dir, R"({"maxlines_n": 55})");
    dialogs.paths = {path};
    EXPECT_EQ(config.loadfile(), std::make_pair(path, QString()));
    EXPECT_EQ(config.get(setting::MAX_LINES), 55);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, "Open CONFIG File");
    EXPECT_EQ(dialogs.requests[0].filters.front().second, "*.json");

    // Cancelled: nothing read, nothing written.
    EXPECT_EQ(config.loadfile().second, strings::CANCELLED);
    EXPECT_EQ(config.savefile(), strings::CANCELLED);
    EXPECT_EQ(dialogs.requests.back().title, "Config File");
    EXPECT_EQ(dialogs.requests.back().proposed_name, "orbiscope_config.json");
}

// The first call picks a.log, so the next "datalog" request starts in that file's folder. "config"
// has no folder of its own yet and starts in the home folder.
TEST_F(ConfigurationTest, OpenFileRemembersTheFolderPerMode) {
    dialogs.paths = {dir.filePath("a.log")};
    files.open_file("datalog", {});
    files.open_file("datalog", {});
    files.open_file("config", {});
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[1].directory, dir.path());
    EXPECT_EQ(dialogs.requests[1].title, "Open DATALOG File");
    EXPECT_EQ(dialogs.requests[2].directory, QDir::homePath());
}

// A key constant is a row number, which must lead to the entry of the same row in NAMES. Addresses
// are compared because many settings may share a value, which would hide two swapped rows.
TEST_F(ConfigurationTest, EveryKeyConstantFindsItsOwnValue) {
    for (std::size_t row = 0; row < setting::NAMES.size(); ++row) {
        const SettingKey<SettingType::Map> key{row};
        EXPECT_EQ(&config.get(key), &config.get(std::string(setting::NAMES[row])))
            << setting::NAMES[row];
    }
    // A value loaded by its name must be found again through the constant.
    config.loadfile(write_file(dir, R"({"units_s": "Imperial mph", "Console": false})"));
    EXPECT_EQ(config.text(setting::UNITS), "Imperial mph");
}

// What a hand-edited file may leave in the store, or a caller may set, as each typed read sees it.
struct TypedReadCase {
    const char* name;
    const char* stored;  // JSON value put into every key below
    bool flag;
    // Empty when the value is not a number or does not fit an int.
    std::optional<int> whole;
    std::optional<double> number;
    const char* text;  // the fallback "-" when the value is not a text
};

class TypedReads : public ConfigurationTest, public ::testing::WithParamInterface<TypedReadCase> {};

// set() does not check the type of the value, so every kind can be put under every key. Each read
// must then cope by converting, returning empty or using its fallback.
TEST_P(TypedReads, NeverThrow) {
    const auto& c = GetParam();
    const json stored = json::parse(c.stored);
    config.set(setting::USE_GPS, stored);
    config.set(setting::MAX_LINES, stored);
    config.set(setting::TIMEOUT, stored);
    config.set(setting::UNITS, stored);
    EXPECT_EQ(config.flag(setting::USE_GPS), c.flag);
    EXPECT_EQ(config.whole(setting::MAX_LINES), c.whole);
    EXPECT_EQ(config.number(setting::MAX_LINES), c.number);
    EXPECT_EQ(config.number(setting::TIMEOUT), c.number);
    EXPECT_EQ(config.text(setting::UNITS, "-"), c.text);
}

// Fractions are cut towards zero, so -2.75 gives -2 and not -3. 99999999999 is too large for an
// int but still reads as a double. The text "12" is not turned into a number. As a flag, zero,
// null and empty texts or lists are false, and the rest are true.
INSTANTIATE_TEST_SUITE_P(
    Values, TypedReads,
    ::testing::Values(TypedReadCase{"true", "true", true, 1, 1.0, "-"},
                      TypedReadCase{"false", "false", false, 0, 0.0, "-"},
                      TypedReadCase{"fraction", "2.75", true, 2, 2.75, "-"},
                      TypedReadCase{"negative_fraction", "-2.75", true, -2, -2.75, "-"},
                      TypedReadCase{"beyond_int", "99999999999", true, std::nullopt, 99999999999.0,
                                    "-"},
                      TypedReadCase{"text", R"("12")", true, std::nullopt, std::nullopt, "12"},
                      TypedReadCase{"empty_text", R"("")", false, std::nullopt, std::nullopt, ""},
                      TypedReadCase{"null", "null", false, std::nullopt, std::nullopt, "-"},
                      TypedReadCase{"empty_list", "[]", false, std::nullopt, std::nullopt, "-"},
                      TypedReadCase{"map", R"({"a": 1})", true, std::nullopt, std::nullopt, "-"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbiscope
