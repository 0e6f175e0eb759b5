// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kltr-sim/fault_injector.h"
#include "kltr-sim/nmea_encoder.h"
#include "orbiscope/protocol/nmea_parser.h"

using namespace kltrsim;
using orbiscope::Bytes;

namespace {

// Runs one intact binary frame and one intact sentence through FaultInjector with a single kind of
// fault switched on, and checks what changed and what was counted. With a rate of 1.0 the fault
// strikes each time, so the counts are exact. The random draws depend on the seed, so two
// injectors with the same seed and the same calls must agree. The explicit length keeps the
// frame's zero bytes.
const Bytes kFrame("KLTRV\x00\x00\x00V\x00", 10);
const Bytes kSentence = nmea_sentence("GNZDA,120000.00,01,01,2026,00,00");

FaultRates only(Fault fault, double rate = 1.0) {
    FaultRates rates;
    rates[fault] = rate;
    return rates;
}

}  // namespace

TEST(Faults, NoneRequestedLeavesTheStreamAlone) {
    FaultInjector faults({}, 1);
    for (int i = 0; i < 100; ++i) {
        // With no rates given, the number, order and content of the messages must stay the same.
        EXPECT_EQ(faults.apply({kFrame, kSentence}), (std::vector<Bytes>{kFrame, kSentence}));
        EXPECT_FALSE(faults.starts_silence());
        EXPECT_FALSE(faults.hangs_up());
    }
    EXPECT_EQ(faults.report(),
              "kltr-checksum: 0\nnmea-checksum: 0\ngarbage: 0\ncut: 0\nsilence: 0\nhangup: 0\n");
}

TEST(Faults, ChecksumFaultsBreakOnlyTheirOwnKind) {
    FaultInjector kltr(only(Fault::kltr_checksum), 1);
    auto out = kltr.apply({kFrame, kSentence});
    // Only the tenth byte, the last of the checksum, may differ, so the reader still finds a whole
    // frame.
    EXPECT_EQ(out[0].substr(0, 9), kFrame.substr(0, 9));
    EXPECT_NE(out[0], kFrame);
    EXPECT_EQ(out[1], kSentence);
    EXPECT_EQ(kltr.count(Fault::kltr_checksum), 1);

    FaultInjector nmea(only(Fault::nmea_checksum), 1);
    out = nmea.apply({kFrame, kSentence});
    EXPECT_EQ(out[0], kFrame);
    EXPECT_EQ(out[1].size(), kSentence.size());
    const auto parsed = orbiscope::nmea::parse(out[1]);
    // The parser must name the checksum as the error, which shows that the rest of the sentence is
    // still well formed.
    EXPECT_EQ(parsed.error, orbiscope::nmea::ParseError::ChecksumMismatch);
    EXPECT_EQ(nmea.count(Fault::nmea_checksum), 1);
}

TEST(Faults, CutMessagesAreShorterPrefixes) {
    FaultInjector faults(only(Fault::cut), 3);
    for (int i = 0; i < 50; ++i) {
        const auto out = faults.apply({kFrame});
        ASSERT_EQ(out.size(), 1u);
        // The frame has 10 bytes, so 1 to 9 may be left: a cut always takes something but never
        // the whole message.
        EXPECT_LT(out[0].size(), kFrame.size());
        EXPECT_GE(out[0].size(), 1u);
        EXPECT_EQ(kFrame.substr(0, out[0].size()), out[0]);
    }
    EXPECT_EQ(faults.count(Fault::cut), 50);
}

TEST(Faults, GarbageGoesBetweenIntactMessagesAndNeverStartsASentence) {
    FaultInjector faults(only(Fault::garbage), 4);
    for (int i = 0; i < 50; ++i) {
        const auto out = faults.apply({kFrame, kSentence});
        // Garbage follows each message, so two messages become four entries with the garbage at 1
        // and 3. Over 50 rounds that makes the 100 counted below.
        ASSERT_EQ(out.size(), 4u);
        EXPECT_EQ(out[0], kFrame);
        EXPECT_EQ(out[2], kSentence);
        for (const Bytes& garbage : {out[1], out[3]}) {
            EXPECT_GE(garbage.size(), 1u);
            EXPECT_LE(garbage.size(), 16u);
            // A "$" would start a false sentence and a line feed would end one, so neither may
            // occur.
            EXPECT_EQ(garbage.find_first_of("$\n"), Bytes::npos);
        }
    }
    EXPECT_EQ(faults.count(Fault::garbage), 100);
}

TEST(Faults, RatesAreRoughlyKeptAndTheSeedRepeatsThem) {
    FaultInjector a(only(Fault::silence, 0.1), 9), b(only(Fault::silence, 0.1), 9);
    int silences = 0;
    for (int i = 0; i < 2000; ++i) {
        // Both injectors are asked exactly once a round; an extra call on one would put their
        // draws out of step.
        const bool starts = a.starts_silence();
        EXPECT_EQ(starts, b.starts_silence());
        silences += starts;
    }
    // 2000 draws at 0.1 give 200 on average with a spread of about 13, so the limits lie more than
    // four spreads away.
    EXPECT_GT(silences, 140);
    EXPECT_LT(silences, 260);
    EXPECT_EQ(a.count(Fault::silence), silences);
    EXPECT_NE(a.report().find("silence: " + std::to_string(silences) + "\n"), std::string::npos);
}
