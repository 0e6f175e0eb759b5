// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files that pass validation but hold odd values: wrong inner types in lists and maps,
// numbers out of every range, flags where numbers belong, unknown format names, huge texts. The
// program starts on each, loads each again from the menu, and goes on handling messages.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "orbiscope/panels/serialconfig_frame.h"
#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "orbiscope/window/status_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/settings_files.h"

namespace orbiscope {
namespace {

using json = nlohmann::ordered_json;
using testing::AppHarness;
using testing::child;
using namespace std::chrono_literals;

// Odd values that the validator accepts for each key suffix ("" for the widget keys, which it
// does not check).
const std::map<std::string, std::vector<json>>& odd_values() {
    static const std::map<std::string, std::vector<json>> table = {
        {"_b", {true, false, 1.0, 0.0, 1, 0}},
        {"_n",
         {true, false, -1, 0, 2147483648LL, std::numeric_limits<std::int64_t>::min(),
          std::numeric_limits<std::uint64_t>::max(), 999999999}},
        {"_f",
         {true, false, -1.5, 0, 1e308, -1e308, 5e-324, std::numeric_limits<std::uint64_t>::max()}},
        {"_s",
         {"", "Foo", "%1 %2 %3", std::string(100000, 'x'), std::string("\xd0\x96\0z", 4),
          " DD.D "}},
        {"_d",
         {json::object(),
          {{"scatterautorange_b", "yes"},
           {"scattercenter_s", 5},
           {"scatterinterval_n", {1}},
           {"scatterscale_n", 1e308},
           {"scatterlat_f", "x"},
           {"scatterlon_f", nullptr},
           {"maxpoints_n", -7}},
          {{"a", {{"b", {1, 2, {{"c", nullptr}}}}}}},
          {{"numchn", -1}, {"timrng", true}, {"source_s", json::array()}, {"range_n", {}}}}},
        // Spelled out: a braced pair with a text first would make an object, not a list.
        {"_l",
         {json::array(), json::array({1, "a", nullptr}), json::array({json::array({"term"})}),
          json::array({json::array({1, 2})}), json::array({json::array({"a", "b", "c"})}),
          json::array({json::array({"", "red"})}),
          json::array({json::array({"GGA", "nosuchcolour"})}),
          json::array({json::array({json::array({"x"}), "red"})}),
          json::array({json::object({{"a", 1}})})}},
        {"", {"yes", nullptr, json::object(), json::array(), 0, 2, ""}},
    };
    return table;
}

std::string suffix_of(const std::string& key) {
    const std::string suffix = key.size() > 2 ? key.substr(key.size() - 2) : std::string();
    return odd_values().contains(suffix) ? suffix : std::string();
}

// File n sets every key of the store to the n-th odd value of its kind (cycling through shorter
// lists), so every key meets every odd value of its kind across the files.
json odd_file(const json& store, std::size_t n) {
    json file = json::object();
    for (const auto& [key, value] : store.items()) {
        const auto& values = odd_values().at(suffix_of(key));
        file[key] = values[n % values.size()];
    }
    return file;
}

std::size_t odd_file_count() {
    std::size_t count = 0;
    for (const auto& [suffix, values] : odd_values()) count = std::max(count, values.size());
    return count;
}

QString write_odd_file(const QTemporaryDir& dir, const json& content) {
    return testing::write_file(dir, QByteArray::fromStdString(content.dump()), "odd.json");
}

bool reports_loaded(const AppHarness& h, const QString& path) {
    const QString text =
        child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
            ->text()
            .trimmed();
    return text == QStringLiteral("Configuration loaded %1").arg(path) ||
           text.startsWith(
               QStringLiteral("WARNING! No widgets are enabled in config file %1").arg(path));
}

void handle_traffic(AppHarness& h) {
    for (const char* body :
         {"GNGGA,092725.00,4717.11399,N,00833.91590,E,1,08,1.01,499.6,M,48.0,M,,",
          "GNRMC,092725.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A",
          "GPGSV,1,1,02,05,45,120,40,12,10,300,22", "GNGSA,A,3,05,12,,,,,,,,,,,1.9,1.0,1.6"}) {
        const Bytes sentence = nmea::make_sentence(body);
        h.app->on_message_received(sentence, nmea::parse_message(sentence));
        h.clock->advance(1s);
    }
    h.app->refresh_widgets();
}

class OddSettings : public ::testing::TestWithParam<std::size_t> {};

TEST_P(OddSettings, StartLoadFromTheMenuAndKeepWorking) {
    QTemporaryDir dir;
    const json store = AppHarness().app->configuration.settings();
    const QString path = write_odd_file(dir, odd_file(store, GetParam()));

    AppHarness h(path);
    EXPECT_TRUE(reports_loaded(h, path))
        << child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
               ->text()
               .toStdString();
    handle_traffic(h);
    h.app->session.set_all();
    h.app->session.poll_version();

    h.dialogs->paths.push_back(path);
    h.app->load_config();
    EXPECT_TRUE(reports_loaded(h, path))
        << child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
               ->text()
               .toStdString();
    h.app->widget_reset();  // every display on, to draw from the odd values
    handle_traffic(h);
    h.app->clear_widgets();

    const QString saved = dir.filePath("saved.json");
    EXPECT_EQ(h.app->configuration.savefile(saved), "");
    EXPECT_EQ(h.app->configuration.loadfile(saved).second, "");
}

INSTANTIATE_TEST_SUITE_P(Files, OddSettings, ::testing::Range<std::size_t>(0, odd_file_count()));

}  // namespace
}  // namespace orbiscope
