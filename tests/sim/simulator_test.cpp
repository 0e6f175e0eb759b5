// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator in-process: its output read back by the app's own reader, its answers to the
// app's own command frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kltr-sim/simulator.h"
#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/memory_stream.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "sim_fixture.h"

using namespace kltrsim;
using namespace orbiscope;

namespace {

// Every message in the bytes, as the app's reader returns them.
std::vector<ReadResult> read_all(const Bytes& bytes) {
    MemoryStream stream(bytes);
    KLTRReader reader(stream, nmea::parse_message);
    std::vector<ReadResult> results;
    // A result without raw bytes marks the end of the stream and is not stored.
    for (auto result = reader.read(); result.raw; result = reader.read()) results.push_back(result);
    return results;
}

// Joining drops the message boundaries, so the reader has to find them again as it would on a
// serial line.
Bytes joined(const std::vector<Bytes>& messages) {
    Bytes all;
    for (const auto& m : messages) all += m;
    return all;
}

// Picks the records of one type in their order of arrival and skips the rest. The pointers share
// ownership, so the records outlive the results they came from, even when those are a temporary.
template <class Record>
std::vector<std::shared_ptr<const Record>> records_of(const std::vector<ReadResult>& results) {
    std::vector<std::shared_ptr<const Record>> records;
    for (const auto& r : results)
        if (auto record = std::dynamic_pointer_cast<const Record>(r.parsed))
            records.push_back(record);
    return records;
}

}  // namespace

TEST(Simulator, KltrEpochsAtTenHertzDecodeAsValidFixes) {
    Simulator simulator(fixture::options(OutputProtocol::kltr, 10), fixture::kStartMs);
    // At 10 Hz, 600 epochs cover one minute, which leaves room for record types that need not
    // appear in each epoch.
    const auto results = read_all(joined(fixture::run_epochs(simulator, 600)));
    int satellites = 0, used = 0, epochs = 0;
    std::int64_t previous_time = -1;
    for (const auto& result : results) {
        ASSERT_TRUE(result.parsed);
        const KLTRRecord* record = result.parsed->as_record();
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->vflg) << record->str();
        // The r records are counted until an x record closes the epoch, so the checks rely on an
        // epoch's satellites coming before its solution. Bit 0 of the status counts the satellite
        // as used, and the total must match the GPS and GLONASS numbers in x.
        if (const auto* r = record->as<Message_r>()) {
            ++satellites;
            used += r->status & 1;
        } else if (const auto* x = record->as<Message_x>()) {
            ++epochs;
            EXPECT_EQ(x->status, 2);
            EXPECT_GE(satellites, 8);
            EXPECT_LE(satellites, 24);
            EXPECT_EQ(x->sv_num_gps + x->sv_num_gln, used);
            EXPECT_EQ(x->used_groups_str(), "GPS+GLONASS");
            EXPECT_EQ(x->raim_status_str(), "OK");
            // The initial -1 marks the first epoch, which is checked against the absolute start
            // time; later ones are checked by their step, 1000 ms / 10 Hz = 100 ms.
            if (previous_time >= 0) {
                EXPECT_EQ(x->rcv_time - previous_time, 100);
            } else {
                // 2026-01-01 12:00:00 UTC is Thursday noon of GPS week 2399, 18 s leap.
                EXPECT_EQ(x->rcv_time, (4 * 86400 + 12 * 3600 + 18) * 1000);
                // Thursday is day 4 counted from Sunday, so the expected time of week is 345600 +
                // 43200 + 18 = 388818 s, or 388818000 ms.
                EXPECT_EQ(x->wn_gps, 2399);
            }
            previous_time = x->rcv_time;
            // A thousandth of a degree is about 111 m in latitude, wide enough for position
            // scatter but not for a wrong unit or a swapped coordinate.
            EXPECT_NEAR(x->lat(), kDefaultPosition.lat_deg, 1e-3);
            EXPECT_NEAR(x->lon(), kDefaultPosition.lon_deg, 1e-3);
            EXPECT_NEAR(x->alt(), kDefaultPosition.height_m, 15);
            // Without this reset the next epoch's counts would include this one's satellites.
            satellites = used = 0;
        }
    }
    EXPECT_EQ(epochs, 600);
    for (const char* id : {"z", "w", "h", "5", "s", "e", "i", "u", "n"}) {
        bool seen = false;
        // The cast needs no check here, because the loop above has asserted that each result is a
        // KLTR record.
        for (const auto& result : results)
            seen = seen || static_cast<const KLTRRecord*>(result.parsed.get())->id == id;
        EXPECT_TRUE(seen) << id;
    }
}

TEST(Simulator, GlonassEphemeridesDescribeTheOrbit) {
    Simulator simulator(fixture::options(OutputProtocol::kltr), fixture::kStartMs);
    const auto ephemerides =
        records_of<Message_e>(read_all(joined(fixture::run_epochs(simulator, 120))));
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(ephemerides.empty());
    for (const auto& e : ephemerides) {
        // A nearly circular orbit: its radius stays within a few km of 25508 km.
        EXPECT_NEAR(std::hypot(e->x, e->y, e->z), 25508.2, 10.0);       // km
        // A circular orbit of this radius runs at about 3.95 km/s in inertial space. In the frame
        // that turns with the Earth the speed varies along the orbit, hence a band instead of one
        // value.
        const double speed = std::hypot(e->x_dot, e->y_dot, e->z_dot);  // km/s, Earth-fixed
        EXPECT_GT(speed, 2.5);
        EXPECT_LT(speed, 4.5);
        EXPECT_EQ(e->tb % 15, 0);
    }
}

TEST(Simulator, NmeaEpochsPassTheReaderAndParse) {
    Simulator simulator(fixture::options(OutputProtocol::nmea, 20), fixture::kStartMs);
    const auto results = read_all(joined(fixture::run_epochs(simulator, 100)));
    // More than 1000 messages from 100 epochs means over ten sentences per epoch on average.
    ASSERT_GT(results.size(), 1000u);
    int zda = 0;
    for (const auto& result : results) {
        const auto message = std::dynamic_pointer_cast<const NMEAMessage>(result.parsed);
        ASSERT_TRUE(message) << *result.raw;
        // The comparison adds 1 for a ZDA and 0 otherwise; the total of 100 below corresponds to
        // one per epoch.
        zda += message->sentence_type() == "ZDA";
    }
    EXPECT_EQ(zda, 100);
}

TEST(Simulator, IdentityPollIsAcknowledgedAndAnswered) {
    Simulator simulator(fixture::options(), fixture::kStartMs);
    const auto answers = simulator.receive(identity_poll_frame());
    // The acknowledgement and the identity record come back as separate messages, in that order.
    // The first is compared as plain bytes, the second goes through the reader.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], Bytes("KLTR+V+V"));
    const auto results = read_all(answers[1]);
    ASSERT_EQ(results.size(), 1u);
    const auto identity = std::dynamic_pointer_cast<const Message_v>(results[0].parsed);
    ASSERT_TRUE(identity);
    EXPECT_TRUE(identity->vflg);
    EXPECT_EQ(identity->receiver_model(), "КТ207.07");
    EXPECT_EQ(identity->firmware_version(), "3.2.1-14");
    EXPECT_EQ(identity->factory_number, 210045);
    EXPECT_EQ(identity->physical_number, 4207001);
}

TEST(Simulator, SettingsCommandsActFromTheNextEpoch) {
    Simulator simulator(fixture::options(), fixture::kStartMs);
    // One epoch under the old settings comes first, so the commands change a simulator that is
    // already running.
    fixture::run_epochs(simulator, 1);
    // What the settings panel's "Set" sends for KLTR output, 20 Hz, GPS only, RAIM off.
    const Bytes set_all =
        kltr_output_frame() + solution_rate_frame(20) + constellation_frame(2) + raim_frame(false);
    // Four frames arrive in a single call; each gets its own acknowledgement, in the order of the
    // commands.
    const auto answers = simulator.receive(set_all);
    EXPECT_EQ(answers, (std::vector<Bytes>{"KLTR+X+X", "KLTR+5+5", "KLTR+F+F", "KLTR+Q+Q"}));
    EXPECT_EQ(simulator.settings().rate_hz, 20);

    const auto results = read_all(joined(fixture::run_epochs(simulator, 2)));
    const auto solutions = records_of<Message_x>(results);
    ASSERT_EQ(solutions.size(), 2u);
    // The step is 1000 ms / 20 Hz = 50 ms. Had the old rate still applied to the second epoch, it
    // would be 1000 ms.
    EXPECT_EQ(solutions[1]->rcv_time - solutions[0]->rcv_time, 50);
    EXPECT_EQ(solutions[0]->used_groups_str(), "GPS-only");
    EXPECT_EQ(solutions[0]->raim_status_str(), "Disabled");
    EXPECT_EQ(solutions[0]->sv_num_gln, 0);
    // GLONASS satellites must be missing from the satellite records too, not merely left out of
    // the solution.
    for (const auto& r : records_of<Message_r>(results)) EXPECT_EQ(*r->system(), "gps");

    // Back to NMEA with only RMC and GGA.
    EXPECT_EQ(simulator.receive(nmea_output_frame(NMEAFlags::RMC | NMEAFlags::GGA)),
              std::vector<Bytes>{"KLTR+M+M"});
    std::vector<std::string> types;
    for (const auto& result : read_all(joined(fixture::run_epochs(simulator, 1))))
        types.push_back(
            std::dynamic_pointer_cast<const NMEAMessage>(result.parsed)->sentence_type());
    // The whole list is compared, so an additional sentence or a different order fails as well.
    EXPECT_EQ(types, (std::vector<std::string>{"RMC", "GGA"}));
}

TEST(Simulator, RefusedCommandsChangeNothing) {
    Simulator simulator(fixture::options(), fixture::kStartMs);
    Bytes broken = kltr_output_frame();
    broken[6] = 1;  // body altered, checksum no longer matches
    // This frame comes from build_frame, unlike the altered one above, so it is its content that
    // gets refused: a body of 25 bytes with the value 5 at offset 18.
    const Bytes bad_rate = build_frame('5', Bytes(18, '\0') + '\x05' + Bytes(6, '\0'));
    // Both frames go in together: refusing the first must not keep the second from being read and
    // answered. A minus in the answer stands where an acknowledgement has a plus.
    EXPECT_EQ(simulator.receive(broken + bad_rate), (std::vector<Bytes>{"KLTR-X-X", "KLTR-5-5"}));
    // The simulator started with NMEA at 1 Hz, so a command that took effect despite its refusal
    // would show here.
    EXPECT_EQ(simulator.settings().protocol, OutputProtocol::nmea);
    EXPECT_EQ(simulator.settings().rate_hz, 1);
}

TEST(Simulator, FaultsNameWhatTheyDo) {
    SimOptions options = fixture::options(OutputProtocol::kltr);
    // A value of 1.0 makes the fault strike each time it can, which keeps the test independent of
    // chance.
    options.faults[Fault::kltr_checksum] = 1.0;
    Simulator broken_sums(options, fixture::kStartMs);
    const auto results = read_all(joined(fixture::run_epochs(broken_sums, 5)));
    ASSERT_FALSE(results.empty());
    for (const auto& result : results)
        EXPECT_FALSE(static_cast<const KLTRRecord*>(result.parsed.get())->vflg);
    // The reader still returns records whose checksum fails, with vflg false, so the number of
    // faults can be compared with the number of results.
    EXPECT_EQ(broken_sums.faults().count(Fault::kltr_checksum), static_cast<long>(results.size()));

    // Silence: one epoch starts it, the next ones within its length stay empty.
    options = fixture::options(OutputProtocol::nmea);
    options.faults[Fault::silence] = 1.0;
    Simulator silent(options, fixture::kStartMs);
    EXPECT_TRUE(fixture::run_epochs(silent, 6).empty());
    // Six epochs stay empty but count as one fault, because the epochs inside a running silence do
    // not start another.
    EXPECT_EQ(silent.faults().count(Fault::silence), 1);

    options = fixture::options();
    options.faults[Fault::hangup] = 1.0;
    Simulator hanging(options, fixture::kStartMs);
    // Nobody listens yet: the epoch goes out and the line stays.
    EXPECT_FALSE(hanging.next_epoch(false).empty());
    EXPECT_FALSE(hanging.hung_up());
    // Called without an argument, next_epoch takes the line as listened to. The hang-up then
    // replaces the epoch's output, and commands get no answer afterwards.
    EXPECT_TRUE(hanging.next_epoch().empty());
    EXPECT_TRUE(hanging.hung_up());
    EXPECT_TRUE(hanging.receive(identity_poll_frame()).empty());
}

TEST(Simulator, GarbageAndCutFramesCostOnlyTheMessagesTheyHit) {
    SimOptions options = fixture::options(OutputProtocol::kltr);
    options.faults[Fault::garbage] = 0.3;
    options.faults[Fault::cut] = 0.05;
    Simulator simulator(options, fixture::kStartMs);
    const auto messages = fixture::run_epochs(simulator, 100);
    const auto results = read_all(joined(messages));
    // Garbage is returned as separate entries among the messages, so its count is subtracted to
    // get the real frames. With 1000 entries, 30 of them garbage, 970 frames were sent; 5 cuts
    // then allow no fewer than 960 results.
    const long sent = static_cast<long>(messages.size()) - simulator.faults().count(Fault::garbage);
    // Without a single cut the strict upper bound at the end could not hold.
    EXPECT_GT(simulator.faults().count(Fault::cut), 0);
    // A cut frame takes at most the frame after it along.
    EXPECT_GE(static_cast<long>(results.size()), sent - 2 * simulator.faults().count(Fault::cut));
    // At least one cut frame must be missing, and garbage must not turn up as extra results.
    EXPECT_LT(static_cast<long>(results.size()), sent);
}
