// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kltr-sim/sim_options.h"

using namespace kltrsim;

// Feeds argument lists, without a program name, to parse_options() and checks the SimOptions it
// returns or the UsageError it throws. Accepted lines are compared by field, covering defaults,
// both ways of writing a value, start times, bootloader faults and the TCP port. Refused lines
// must throw, and some tests also fix the exact wording of the reason. Apart from help, a line has
// to name one destination, so most lists include --pty to let the option under test decide the
// outcome.
TEST(Options, DefaultsAreTheReceiversStartState) {
    const SimOptions o = parse_options({"--pty"});
    EXPECT_TRUE(o.pty);
    EXPECT_EQ(o.receiver.protocol, OutputProtocol::nmea);
    EXPECT_EQ(o.receiver.rate_hz, 1);
    EXPECT_EQ(o.receiver.constellation_mode, orbiscope::MODE_GPS_GLONASS);
    EXPECT_EQ(o.motion, Motion::stationary);
    // Both limits stay empty when not given, which is distinct from a limit of zero.
    EXPECT_FALSE(o.epochs);
    EXPECT_FALSE(o.seconds);
}

TEST(Options, EveryOptionIsRead) {
    // The position starts with a minus sign and must still be taken as the value of --position,
    // not as another option. Its parts are latitude, longitude and height, in that order.
    const SimOptions o = parse_options({"--output",   "rec.bin",
                                        "--epochs",   "600",
                                        "--seconds",  "2.5",
                                        "--seed",     "42",
                                        "--position", "-33.9,-70.6,500",
                                        "--motion",   "drive",
                                        "--protocol", "kltr",
                                        "--rate",     "20",
                                        "--faults",   "garbage=0.5,hangup=0.001",
                                        "--start",    "2025-09-05T14:30:12"});
    EXPECT_EQ(o.output_path, "rec.bin");
    EXPECT_EQ(*o.epochs, 600);
    EXPECT_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.position.lat_deg, -33.9);
    EXPECT_EQ(o.position.lon_deg, -70.6);
    EXPECT_EQ(o.position.height_m, 500);
    EXPECT_EQ(o.motion, Motion::drive);
    EXPECT_EQ(o.receiver.protocol, OutputProtocol::kltr);
    EXPECT_EQ(o.receiver.rate_hz, 20);
    EXPECT_EQ(o.faults[Fault::garbage], 0.5);
    EXPECT_EQ(o.faults[Fault::hangup], 0.001);
    // A fault that the list does not name keeps its rate of 0.
    EXPECT_EQ(o.faults[Fault::cut], 0.0);
    // The time is read as UTC: 14:30:12 is 52212 seconds after that day's midnight at 1757030400.
    EXPECT_EQ(*o.start_unix_seconds, 1757082612);
}

// Only the first equals sign separates name from value, so --output=rec=1.bin gives rec=1.bin and
// --faults=garbage=0.5,cut=0.1 keeps its inner signs.
TEST(Options, AValueMayBeJoinedByAnEqualsSign) {
    const struct {
        std::vector<std::string> joined, spaced;
    } cases[] = {
        {{"--pty", "--position=-33.9,-70.6,500"}, {"--pty", "--position", "-33.9,-70.6,500"}},
        {{"--output=rec=1.bin", "--epochs=7"}, {"--output", "rec=1.bin", "--epochs", "7"}},
        {{"--pty", "--faults=garbage=0.5,cut=0.1", "--rate=10"},
         {"--pty", "--faults", "garbage=0.5,cut=0.1", "--rate", "10"}},
        {{"--pty", "--protocol=kltr", "--motion=walk", "--seed=9", "--seconds=3"},
         {"--pty", "--protocol", "kltr", "--motion", "walk", "--seed", "9", "--seconds", "3"}},
    };
    for (const auto& c : cases) {
        // The second joined argument labels the case, so each case needs at least two.
        SCOPED_TRACE(c.joined[1]);
        const SimOptions a = parse_options(c.joined), b = parse_options(c.spaced);
        EXPECT_EQ(a.output_path, b.output_path);
        EXPECT_EQ(a.epochs, b.epochs);
        EXPECT_EQ(a.seconds, b.seconds);
        EXPECT_EQ(a.seed, b.seed);
        EXPECT_EQ(a.position.lat_deg, b.position.lat_deg);
        EXPECT_EQ(a.position.lon_deg, b.position.lon_deg);
        EXPECT_EQ(a.position.height_m, b.position.height_m);
        EXPECT_EQ(a.motion, b.motion);
        EXPECT_EQ(a.receiver.protocol, b.receiver.protocol);
        EXPECT_EQ(a.receiver.rate_hz, b.receiver.rate_hz);
        EXPECT_EQ(a.faults[Fault::garbage], b.faults[Fault::garbage]);
        EXPECT_EQ(a.faults[Fault::cut], b.faults[Fault::cut]);
    }
    // The comparisons above would also hold if both spellings were misread alike, so two values
    // are checked against literals.
    EXPECT_EQ(parse_options({"--pty", "--position=-33.9,-70.6,500"}).position.lat_deg, -33.9);
    EXPECT_EQ(parse_options({"--output=a=b"}).output_path, "a=b");
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
    // Most lists hold a destination and one mistake, since a missing destination is refused by
    // itself, as the empty list shows. Numbers must use up the whole text (12abc fails), switches
    // such as --pty take no value, and bootloader faults are bare names, so no-echo=1 fails.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--pty", "--output", "x"},
        {"--pty", "--rate", "5"},
        {"--pty", "--rate"},
        {"--pty", "--protocol", "ubx"},
        {"--pty", "--motion", "fly"},
        {"--pty", "--position", "55,37"},
        {"--pty", "--position", "95,37,0"},
        {"--pty", "--position", "55,x,0"},
        {"--pty", "--epochs", "0"},
        {"--pty", "--epochs", "12abc"},
        {"--pty", "--seconds", "-1"},
        {"--pty", "--faults", "gremlins=0.1"},
        {"--pty", "--faults", "cut=2"},
        {"--pty", "--faults", "cut"},
        {"--pty", "--start", "yesterday"},

        {"--pty", "--verbose"},
        {"--bootloader", "--faults", "no-echo,gremlins"},
        {"--bootloader", "--faults", "no-echo=1"},
        {"--bootloader", "--output", "x"},
        {"--pty", "--save-images", "/tmp"},
        {"--pty", "stray"},
        {"--pty", "--rate="},
        {"--pty", "--rate=5"},
        {"--pty=yes"},
        {"--output=x", "--help=1"},
        {"--pty", "--verbose=1"},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_THROW(parse_options(args), UsageError) << joined;
    }
}

TEST(Options, StartIsARealDateAndTime) {
    // The accepted dates include a leap day; 2026 has none, so its 29 February is refused. Hour 24
    // and second 60 are refused as well.
    const struct {
        const char* text;
        std::optional<std::int64_t> seconds;  // absent: refused as no such date or time
    } cases[] = {
        {"2024-02-29T23:59:59", 1709251199},   {"1980-01-06T00:00:00", 315964800},
        {"2026-13-45T99:99:99", std::nullopt}, {"2026-02-29T12:00:00", std::nullopt},
        {"2026-04-31T12:00:00", std::nullopt}, {"2026-00-10T12:00:00", std::nullopt},
        {"2026-01-01T24:00:00", std::nullopt}, {"2026-01-01T12:60:00", std::nullopt},
        {"2026-01-01T12:00:60", std::nullopt}, {"2026-01-01T12:00:-1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const SimOptions o = parse_options({"--pty", "--start", c.text});
            // Reached only if the line was accepted. For a date that should be refused, c.seconds
            // is empty and differs from the parsed time, so this check fails.
            EXPECT_EQ(o.start_unix_seconds, c.seconds);
        } catch (const UsageError& error) {
            // The opposite case: refusing a date that has an expected time fails here. The message
            // must quote the text as given.
            EXPECT_FALSE(c.seconds);
            EXPECT_EQ(std::string(error.what()),
                      std::string("--start: no such date or time: '") + c.text + "'");
        }
    }
}

TEST(Options, BootloaderTakesFaultNamesWhereverTheyStand) {
    // In the second list --faults comes before --bootloader, so its names cannot be judged as
    // ordinary faults, which need a rate, until the whole line is known.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--bootloader", "--faults", "no-echo,dd-always", "--save-images", "out"},
             {"--faults", "no-echo,dd-always", "--bootloader", "--save-images", "out"}}) {
        const SimOptions o = parse_options(args);
        // --bootloader turns on pty by itself; neither list gives --pty.
        EXPECT_TRUE(o.bootloader && o.pty);
        EXPECT_EQ(o.save_images_dir, "out");
        EXPECT_TRUE(o.loader_faults.no_echo && o.loader_faults.dd_always);
        EXPECT_FALSE(o.loader_faults.dd_once || o.loader_faults.late_answers);
        EXPECT_EQ(o.faults[Fault::garbage], 0.0);
    }
}

TEST(Options, HelpNeedsNothingElse) {
    // An empty line is refused for want of a destination, but --help is accepted without one.
    EXPECT_TRUE(parse_options({"--help"}).help);
    EXPECT_NE(usage_text().find("--faults"), std::string::npos);
}

TEST(Options, TcpServesTheDataPortInsteadOfAPty) {
    const SimOptions o = parse_options({"--tcp", "50010", "--rate", "20"});
    EXPECT_EQ(o.tcp_port, 50010);
    EXPECT_FALSE(o.pty);
    EXPECT_TRUE(o.live());
    // Port 0 is a valid value and must not be taken for an absent option.
    EXPECT_EQ(parse_options({"--tcp", "0"}).tcp_port, 0);
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } refused[] = {
        {{"--tcp", "65536"}, "--tcp: a port from 0 to 65535"},
        {{"--tcp", "http"}, "--tcp: not a whole number: 'http'"},
        {{"--tcp", "1", "--pty"}, "give one of --pty, --tcp PORT, --output FILE"},
        {{"--tcp", "1", "--output", "x"}, "give one of --pty, --tcp PORT, --output FILE"},
        {{"--tcp", "1", "--bootloader"}, "give one of --pty, --tcp PORT, --output FILE"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.reason);
        try {
            parse_options(c.args);
            // Without this, a line that was wrongly accepted would skip the catch block and pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(error.what(), c.reason);
        }
    }
}
