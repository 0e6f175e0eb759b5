// SPDX-License-Identifier: GPL-3.0-or-later
// What the reader counts beside the messages it returns.
#include <gtest/gtest.h>

#include "kltr_test_payloads.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/memory_stream.h"
#include "orbiscope/protocol/nmea_checksum.h"

using namespace orbiscope;
using namespace orbiscope::test;

namespace {

// Builds small byte streams from known parts, reads them to the end and compares the reader's
// StreamCounters with numbers worked out by hand. A message handed out raises the frame or
// sentence counts, a sentence of another talker goes to foreign_talkers, and stray bytes go to
// garbage_bytes, while bytes covers the whole input. Snapshots can then be subtracted to see what
// arrived between them. Reads with a filter are a separate case and must leave the counters
// untouched.
const Bytes GGA = nmea::make_sentence("GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,");
const Bytes GSV = nmea::make_sentence("GPGSV,1,1,01,02,45,100,40");
const Bytes GALILEO = nmea::make_sentence("GAGSV,1,1,01,02,45,100,40");
const Bytes BEIDOU = nmea::make_sentence("BDGSV,1,1,01,02,45,100,40");
const Bytes PROPRIETARY = nmea::make_sentence("PKLT,1,2");

Bytes x_frame() {
    return frame_of(zero_payload<Message_x>());
}

// The frame with its last checksum byte changed.
Bytes damaged(Bytes frame) {
    // Flipping the lowest bit changes the byte whatever its value; the frame must not be empty.
    frame.back() = static_cast<char>(frame.back() ^ 0x01);
    return frame;
}

Bytes wrong_sentence_checksum(Bytes sentence) {
    const std::size_t star = sentence.find('*');
    // The second checksum digit lies two places after the star, so the sentence must contain one.
    // A 0 becomes 1 and anything else 0, which guarantees a different digit.
    sentence[star + 2] = sentence[star + 2] == '0' ? '1' : '0';
    return sentence;
}

// The defaults are zero or empty, so a case names just the counts it expects to move, in the order
// declared here as designated initializers require.
struct Expected {
    StreamCounters::Count returned = 0;
    // Frames with a bad checksum are included: one good and one damaged frame give kltr_x 2 and
    // kltr_bad 1.
    StreamCounters::Count kltr_x = 0;
    StreamCounters::Count kltr_bad = 0;
    // Unlike kltr_x, this leaves out sentences that failed: a GGA with a wrong checksum raises
    // nmea_bad and adds no GGA entry.
    StreamCounters::CountsByName nmea = {};
    StreamCounters::Count nmea_bad = 0;
    StreamCounters::Count nmea_unparsed = 0;
    // Keyed by talker, such as GA or BD; a proprietary sentence goes under P.
    StreamCounters::CountsByName foreign = {};
    StreamCounters::Count garbage = 0;
};

struct Case {
    const char* name;
    Bytes input;
    Expected expected;
};

// Reads the whole input without a filter, as the app and the decoder do.
StreamCounters counters_after_reading(const Bytes& input, StreamCounters::Count& returned) {
    MemoryStream stream(input);
    KLTRReader reader(stream);
    returned = 0;
    while (reader.read().raw) ++returned;
    return reader.counters();
}

}  // namespace

TEST(StreamCounters, CountWhatTheReaderReturnsAndSkips) {
    // Garbage is counted in bytes: 4 before GGA and the 2 of KL before the frame make 6. In the
    // last case the false KL and dollar sign lie inside the GA line and are not garbage; the 3000
    // letters after its line feed are.
    const std::vector<Case> cases = {
        {"sentences by type", GGA + GSV + GGA, {.returned = 3, .nmea = {{"GGA", 2}, {"GSV", 1}}}},
        {"frames by identifier, bad checksums apart",
         x_frame() + damaged(x_frame()),
         {.returned = 2, .kltr_x = 2, .kltr_bad = 1}},
        {"a sentence with a wrong checksum",
         wrong_sentence_checksum(GGA) + GSV,
         {.returned = 2, .nmea = {{"GSV", 1}}, .nmea_bad = 1}},
        // The address is one letter short: it cannot be a sentence of any kind.
        {"a malformed sentence",
         nmea::make_sentence("GNGG,1,2") + GSV,
         {.returned = 2, .nmea = {{"GSV", 1}}, .nmea_unparsed = 1}},
        {"other talkers are skipped, counted, and are not garbage",
         GALILEO + BEIDOU + GALILEO + PROPRIETARY + GGA,
         {.returned = 1, .nmea = {{"GGA", 1}}, .foreign = {{"BD", 1}, {"GA", 2}, {"P", 1}}}},
        {"garbage between messages",
         "\x01\x02zz" + GGA + "KL" + x_frame(),
         {.returned = 2, .kltr_x = 1, .nmea = {{"GGA", 1}}, .garbage = 6}},
        {"a preamble with an unknown identifier is garbage",
         "KLTRq" + x_frame(),
         {.returned = 1, .kltr_x = 1, .garbage = 5}},
        {"a dollar sign in garbage starts no sentence",
         "$P1$gpx" + GGA,
         {.returned = 1, .nmea = {{"GGA", 1}}, .garbage = 7}},
        {"garbage to the end of the input, the last bytes too",
         GGA + Bytes(100, '\0'),
         {.returned = 1, .nmea = {{"GGA", 1}}, .garbage = 100}},
        {"a preamble cut off by the end",
         GGA + "zKLT",
         {.returned = 1, .nmea = {{"GGA", 1}}, .garbage = 4}},
        {"a line of an other talker ends at its line feed",
         GALILEO + "##" + GGA,
         {.returned = 1, .nmea = {{"GGA", 1}}, .foreign = {{"GA", 1}}, .garbage = 2}},
        {"a long line of an other talker, false starts within it",
         "$GAXXX," + Bytes(3000, 'z') + "KL$\r\n" + Bytes(3000, 'z') + GGA,
         {.returned = 1, .nmea = {{"GGA", 1}}, .foreign = {{"GA", 1}}, .garbage = 3000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamCounters::Count returned = 0;
        const StreamCounters counters = counters_after_reading(c.input, returned);
        EXPECT_EQ(returned, c.expected.returned);
        EXPECT_EQ(counters.kltr_records['x'], c.expected.kltr_x);
        // The inputs hold no valid frame kind but x, so the total must equal that one count.
        EXPECT_EQ(counters.kltr_total(), c.expected.kltr_x);
        EXPECT_EQ(counters.kltr_checksum_failures, c.expected.kltr_bad);
        EXPECT_EQ(counters.nmea_sentences, c.expected.nmea);
        EXPECT_EQ(counters.nmea_checksum_failures, c.expected.nmea_bad);
        EXPECT_EQ(counters.nmea_unparsed, c.expected.nmea_unparsed);
        EXPECT_EQ(counters.foreign_talkers, c.expected.foreign);
        EXPECT_EQ(counters.garbage_bytes, c.expected.garbage);
        // Each input is read to its end, so every byte of it was taken once.
        EXPECT_EQ(counters.bytes, c.input.size());
    }
}

TEST(StreamCounters, ADifferenceKeepsWhatCameSinceTheEarlierSnapshot) {
    StreamCounters::Count returned = 0;
    const StreamCounters earlier = counters_after_reading(GGA + "zz" + GALILEO, returned);
    // The second input begins with the whole of the first, so its counters are what a later
    // snapshot of the same stream would show.
    const StreamCounters later = counters_after_reading(
        GGA + "zz" + GALILEO + GGA + GSV + damaged(x_frame()) + "!" + BEIDOU, returned);
    const StreamCounters since = later - earlier;
    EXPECT_EQ(since.nmea_sentences, (StreamCounters::CountsByName{{"GGA", 1}, {"GSV", 1}}));
    EXPECT_EQ(since.kltr_records['x'], 1u);
    EXPECT_EQ(since.kltr_checksum_failures, 1u);
    // GA counted nothing since: the name goes.
    EXPECT_EQ(since.foreign_talkers, (StreamCounters::CountsByName{{"BD", 1}}));
    EXPECT_EQ(since.garbage_bytes, 1u);
    EXPECT_EQ(since.bytes, later.bytes - earlier.bytes);
    // Equality with a fresh StreamCounters also demands that names whose count fell to zero are
    // dropped.
    EXPECT_EQ(later - later, StreamCounters{});
    // A snapshot of another stream never makes a count negative.
    EXPECT_EQ(earlier - later, StreamCounters{});
}

TEST(StreamCounters, FilteredReadsLeaveNothingCounted) {
    // The filter asks for v alone, so the GA sentence, the junk and the x frame are passed over
    // before the one result.
    MemoryStream stream(GALILEO + "junk" + x_frame() + frame_of(zero_payload<Message_v>()));
    KLTRReader reader(stream);
    ASSERT_TRUE(reader.read(std::vector<std::string>{"v"}).raw);
    EXPECT_EQ(reader.counters(), StreamCounters{});
}
