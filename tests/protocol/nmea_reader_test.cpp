// SPDX-License-Identifier: GPL-3.0-or-later
// The frame reader with its default parser: NMEA sentences in the receiver's mixed stream come
// back as NMEA messages, and only those whose checksum matches.
#include <gtest/gtest.h>

#include "kltr_test_payloads.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/memory_stream.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_message.h"

using namespace orbiscope;
using namespace orbiscope::test;

namespace {

// Runs byte strings that mix sentences, binary frames and junk through a KLTRReader and checks
// what successive read() calls hand out. In a ReadResult, raw holds the bytes that were taken and
// parsed the message made from them; here raw without parsed means a sentence that was bad or cut,
// and no raw means the input has ended. Skipped junk shows up in no result, just in counters().
const Bytes GGA =
    nmea::make_sentence("GNGGA,092725.00,4717.11399,N,00833.91590,E,1,08,1.01,499.6,M,48.0,M,,");
const Bytes GSV = nmea::make_sentence("GLGSV,1,1,02,65,40,083,46,66,17,308,,1");
const Bytes RMC =
    nmea::make_sentence("GPRMC,092725.00,A,4717.11399,N,00833.91590,E,0.004,77.52,091202,,,A,V");

// Null when the result carries no message, so one ASSERT_NE before the dereference covers that
// case.
const NMEAMessage* nmea_of(const ReadResult& result) {
    return result.parsed ? result.parsed->as_sentence() : nullptr;
}

}  // namespace

TEST(NmeaReader, SentencesAmongFramesComeBackParsed) {
    const Bytes x_frame = frame_of(zero_payload<Message_x>());
    // The length is given because the first byte is zero and would otherwise end the literal.
    MemoryStream stream(Bytes("\x00\xff", 2) + GGA + x_frame + GSV + "garbage" + RMC);
    KLTRReader reader(stream);

    const ReadResult gga = reader.read();
    ASSERT_TRUE(gga.raw);
    EXPECT_EQ(*gga.raw, GGA);
    const NMEAMessage* gga_message = nmea_of(gga);
    ASSERT_NE(gga_message, nullptr);
    EXPECT_EQ(gga_message->talker(), "GN");
    EXPECT_EQ(gga_message->sentence_type(), "GGA");
    // 4717.11399 is 47 degrees and 17.11399 minutes; get() hands it out in decimal degrees, about
    // 47.28523.
    EXPECT_DOUBLE_EQ(*nmea::as_number(gga_message->get("lat")), 47.0 + 17.11399 / 60.0);

    EXPECT_EQ(*reader.read().raw, x_frame);

    const ReadResult gsv = reader.read();
    ASSERT_NE(nmea_of(gsv), nullptr);
    EXPECT_EQ(nmea_of(gsv)->talker(), "GL");
    EXPECT_EQ(nmea::as_integer(nmea_of(gsv)->get("svid1")), 65);

    const ReadResult rmc = reader.read();
    ASSERT_NE(nmea_of(rmc), nullptr);
    EXPECT_EQ(nmea_of(rmc)->get("posMode"), nmea::FieldValue("A"));
    EXPECT_FALSE(reader.read().raw);
}

// A frequency standard's receiver writes its sentences without "*hh".
TEST(NmeaReader, SentencesWithoutChecksumParseOnceTheirLineEnds) {
    const Bytes plain =
        "$GPGGA,092725.00,4717.11399,N,00833.91590,E,1,08,1.01,499.6,M,48.0,M,,\r\n";
    MemoryStream stream(plain + "$GPZDA,092725.00,09,12");  // the recording ends mid-line
    KLTRReader reader(stream);

    const ReadResult whole = reader.read();
    ASSERT_NE(nmea_of(whole), nullptr);
    EXPECT_DOUBLE_EQ(*nmea::as_number(nmea_of(whole)->get("lat")), 47.0 + 17.11399 / 60.0);

    // Here neither a checksum nor a line end shows that the sentence is complete, so its bytes
    // come back without a message.
    const ReadResult cut = reader.read();
    ASSERT_TRUE(cut.raw);
    EXPECT_EQ(*cut.raw, "$GPZDA,092725.00,09,12");
    EXPECT_FALSE(cut.parsed);
}

TEST(NmeaReader, ASentenceCutShortByTheNextLosesNothingAfterIt) {
    // The cut runs from a lone dollar sign to a sentence lacking just its line feed; even with the
    // whole checksum present, the piece must not parse.
    for (std::size_t cut = 1; cut < GGA.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Bytes input = GGA.substr(0, cut) + GSV + RMC;
        MemoryStream stream(input);
        KLTRReader reader(stream);
        std::vector<Bytes> parsed;
        for (ReadResult result = reader.read(); result.raw; result = reader.read()) {
            if (result.parsed)
                parsed.push_back(*result.raw);
            else
                EXPECT_EQ(*result.raw, GGA.substr(0, cut));
        }
        EXPECT_EQ(parsed, (std::vector<Bytes>{GSV, RMC}));
        // The loop does not insist that the piece is returned, but its bytes must still be counted
        // as read.
        EXPECT_EQ(reader.counters().bytes, input.size());
    }
}

TEST(NmeaReader, ALineWhoseEndNeverComesIsDroppedAtTheLongestSentence) {
    const Bytes start = "$GNGGA,092725.00,";
    const Bytes endless = start + Bytes(3 * MAX_SENTENCE, '7');
    for (const Bytes& input : {endless + "\r\n" + GGA, endless + GGA}) {
        MemoryStream stream(input);
        KLTRReader reader(stream);
        const ReadResult head = reader.read();
        ASSERT_TRUE(head.raw);
        EXPECT_EQ(*head.raw, endless.substr(0, MAX_SENTENCE));
        EXPECT_FALSE(head.parsed);

        const ReadResult next = reader.read();
        ASSERT_TRUE(next.raw);
        EXPECT_EQ(*next.raw, GGA);
        EXPECT_NE(nmea_of(next), nullptr);
        // With M for MAX_SENTENCE, the endless line has 17 + 3M bytes; M come back as raw, so 17 +
        // 2M are garbage, plus 2 where it ends in CR LF.
        EXPECT_EQ(reader.counters().garbage_bytes, input.size() - MAX_SENTENCE - GGA.size());
    }
}

TEST(NmeaReader, CorruptedOrCutSentencesKeepTheirBytesButNoMessage) {
    Bytes corrupted = GGA;
    // Position 20 is the last digit of 4717; 4719 is still a plausible latitude, so the checksum
    // alone gives the change away.
    corrupted[20] = '9';
    // Two strings make two pieces of input, and the break between them plays the read time-out.
    MemoryStream stream{corrupted + "$GNGGA,0927", "25.00,4717\r\n" + GGA};
    KLTRReader reader(stream);

    const ReadResult bad = reader.read();
    ASSERT_TRUE(bad.raw);
    EXPECT_EQ(*bad.raw, corrupted);
    EXPECT_FALSE(bad.parsed);

    // A line cut by a read time-out has no checksum: never shown as data.
    const ReadResult cut = reader.read();
    ASSERT_TRUE(cut.raw);
    EXPECT_EQ(*cut.raw, "$GNGGA,0927");
    EXPECT_FALSE(cut.parsed);

    // The rest of the cut line is hunted through; the next whole sentence parses.
    const ReadResult next = reader.read();
    ASSERT_TRUE(next.raw);
    EXPECT_EQ(*next.raw, GGA);
    EXPECT_NE(nmea_of(next), nullptr);
}
