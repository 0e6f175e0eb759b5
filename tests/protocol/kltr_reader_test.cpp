// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_reader.h"

#include <gtest/gtest.h>

#include "kltr_test_payloads.h"
#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/kltr_message_classes.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/memory_stream.h"

using namespace orbiscope;
using namespace orbiscope::test;

namespace {

const Bytes GGA = "$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const Bytes GALILEO = "$GAGSV,1,1,01,02,45,100,40*7A\r\n";

Bytes x_frame(int status = 2) {
    return frame_of(
        payload_of<Message_x>([&](Bytes& p) { field_of(&Message_x::status).put_raw(p, status); }));
}
// The frame with a checksum that does not match: its last bytes are the preamble's first two.
Bytes frame_ending_like_a_preamble() {
    Bytes frame = x_frame();
    frame.replace(frame.size() - 2, 2, "KL");
    return frame;
}
Bytes r_frame() {
    return frame_of(zero_payload<Message_r>());
}
Bytes v_frame() {
    return frame_of(zero_payload<Message_v>());
}

class SentenceMessage : public Message {
  public:
    explicit SentenceMessage(Bytes sentence) : sentence(std::move(sentence)) {}
    std::string str() const override { return "parsed " + sentence; }
    Bytes sentence;
};

// Parses what starts "$GNGGA,1"; refuses anything else with a null result.
MessagePtr fake_parser(const Bytes& sentence) {
    if (sentence.rfind("$GNGGA,1", 0) != 0) return nullptr;
    return std::make_shared<SentenceMessage>(sentence);
}

std::string id_of(const ReadResult& result) {
    const auto* record = result.parsed ? result.parsed->as_record() : nullptr;
    return record ? record->id : "";
}

using Filter = std::optional<std::vector<std::string>>;

}  // namespace

TEST(KLTRReader, KnowsTheTwelveIdentifiers) {
    MemoryStream stream;
    const KLTRReader reader(stream);
    EXPECT_EQ(std::string(reader.messages_list.begin(), reader.messages_list.end()),
              "zxhrsv5eiunw");
    EXPECT_EQ(reader.preamble, "KLTR");
}

TEST(KLTRReader, FramesBackToBack) {
    MemoryStream stream(x_frame() + r_frame());
    KLTRReader reader(stream);
    const ReadResult first = reader.read();
    const ReadResult second = reader.read();
    ASSERT_TRUE(first.raw && second.raw);
    EXPECT_EQ(*first.raw, x_frame());
    EXPECT_EQ(first.raw->size(), 48u);
    EXPECT_EQ(second.raw->size(), 44u);
    EXPECT_EQ(id_of(first), "x");
    EXPECT_EQ(id_of(second), "r");
    const ReadResult end = reader.read();
    EXPECT_FALSE(end.raw);
    EXPECT_FALSE(end.parsed);
}

TEST(KLTRReader, HuntsThroughGarbageAndFalseStarts) {
    // Garbage, including false starts of the preamble, ahead of a frame.
    for (const Bytes& garbage :
         {Bytes("ab"), Bytes("KLT"), Bytes("KLTKL"), Bytes("\0\xFF$G", 4), Bytes("KLTR\x01")}) {
        MemoryStream stream(garbage + x_frame() + "tail");
        KLTRReader reader(stream);
        const ReadResult result = reader.read();
        ASSERT_TRUE(result.raw) << garbage;
        EXPECT_EQ(*result.raw, x_frame());
        // What the reader took beyond the frame waits for the next read.
        EXPECT_EQ(stream.remaining() + reader.kept_back_size(), 4u);
    }
}

// The hunt takes what the stream has in blocks: a message start that lies across two of them,
// wherever the border falls, is found as well as one within a block.
TEST(KLTRReader, FindsAMessageAfterGarbageOfAnyLength) {
    for (const std::size_t length : {1, 4095, 4096, 4097, 16383, 16384, 16385, 65537}) {
        SCOPED_TRACE(length);
        for (const Bytes& message : {x_frame(), GGA}) {
            MemoryStream stream(Bytes(length, 'z') + message + "KL" + message);
            KLTRReader reader(stream);
            const ReadResult first = reader.read();
            ASSERT_TRUE(first.raw);
            EXPECT_EQ(*first.raw, message);
            const ReadResult second = reader.read();
            ASSERT_TRUE(second.raw);
            EXPECT_EQ(*second.raw, message);
            EXPECT_EQ(reader.counters().garbage_bytes, length + 2);
            EXPECT_EQ(reader.counters().bytes, length + 2 + 2 * message.size());
        }
    }
}

TEST(KLTRReader, PassesNmeaSentencesOfGnGlGpThrough) {
    for (const std::string talker : {"GN", "GL", "GP"}) {
        const Bytes sentence = "$" + talker + GGA.substr(3);
        MemoryStream stream("xx" + sentence + x_frame());
        KLTRReader reader(stream, fake_parser);
        const ReadResult result = reader.read();
        ASSERT_TRUE(result.raw);
        EXPECT_EQ(*result.raw, sentence);  // carriage return and line feed included
        EXPECT_EQ(result.parsed != nullptr, talker == "GN");
        EXPECT_EQ(*reader.read().raw, x_frame());
    }
}

TEST(KLTRReader, ParsedSentenceComesFromTheParser) {
    MemoryStream stream(GGA);
    KLTRReader reader(stream, fake_parser);
    const ReadResult result = reader.read();
    ASSERT_TRUE(result.parsed);
    EXPECT_EQ(result.parsed->str(), "parsed " + GGA);
}

TEST(KLTRReader, SentenceThatDoesNotParseKeepsItsBytes) {
    const std::vector<std::pair<const char*, NmeaParser>> parsers = {
        {"none", NmeaParser{}},
        {"null", [](const Bytes&) { return MessagePtr{}; }},
        {"throws", [](const Bytes&) -> MessagePtr { throw std::runtime_error("bad"); }},
        {"throws anything", [](const Bytes&) -> MessagePtr { throw 42; }},
    };
    for (const auto& [name, parser] : parsers) {
        MemoryStream stream(GGA);
        KLTRReader reader(stream, parser);
        const ReadResult result = reader.read();
        ASSERT_TRUE(result.raw) << name;
        EXPECT_EQ(*result.raw, GGA) << name;
        EXPECT_FALSE(result.parsed) << name;
    }
}

TEST(KLTRReader, OtherTalkersAreSkipped) {
    int calls = 0;
    MemoryStream stream(GALILEO + "$BDGSV,1*00\r\n" + x_frame());
    KLTRReader reader(stream, [&](const Bytes& s) {
        ++calls;
        return fake_parser(s);
    });
    EXPECT_EQ(*reader.read().raw, x_frame());
    EXPECT_EQ(calls, 0);
}

TEST(KLTRReader, FilterSkipsSentencesAndOtherFrames) {
    MemoryStream stream(GGA + x_frame() + x_frame(3) + v_frame() + x_frame());
    KLTRReader reader(stream, fake_parser);
    const ReadResult result = reader.read(Filter{{"V"}});
    ASSERT_TRUE(result.raw);
    EXPECT_EQ(*result.raw, v_frame());
    EXPECT_EQ(*reader.read().raw, x_frame());
}

TEST(KLTRReader, SkippedFrameBodyIsHuntedThrough) {
    // A "v" frame hidden in the body of an unwanted "r" frame is found: skipped frames are not
    // read as a block.
    Bytes r = r_frame();
    r.replace(6, v_frame().size(), v_frame());
    MemoryStream stream(r);
    KLTRReader reader(stream);
    const ReadResult result = reader.read(Filter{{"v"}});
    ASSERT_TRUE(result.raw);
    EXPECT_EQ(*result.raw, v_frame());
}

TEST(KLTRReader, IdentifierOutsideTheTable) {
    // Without a filter the unknown identifier is consumed and the hunt goes on.
    MemoryStream stream("KLTRq" + x_frame());
    KLTRReader reader(stream);
    EXPECT_EQ(*reader.read().raw, x_frame());

    // A filter that names it ends the call at the first such frame.
    MemoryStream filtered(x_frame() + "KLTRq" + v_frame());
    KLTRReader filtered_reader(filtered);
    const ReadResult result = filtered_reader.read(Filter{{"q"}});
    EXPECT_FALSE(result.raw);
    EXPECT_FALSE(result.parsed);
    EXPECT_EQ(*filtered_reader.read().raw, v_frame());
}

TEST(KLTRReader, FilterNamesLongerThanOneCharacterNeverMatch) {
    MemoryStream stream(v_frame() + x_frame());
    KLTRReader reader(stream);
    EXPECT_FALSE(reader.read(Filter{{"vx", "Message_v", ""}}).raw);
    EXPECT_EQ(stream.remaining(), 0u);
}

TEST(KLTRReader, FrameCutShortGivesNothing) {
    const Bytes frame = x_frame();
    for (const std::size_t cut : {3, 4, 5, 20, 47}) {
        MemoryStream stream(frame.substr(0, cut));
        KLTRReader reader(stream);
        const ReadResult result = reader.read();
        EXPECT_FALSE(result.raw) << cut;
        EXPECT_FALSE(result.parsed) << cut;
    }
}

TEST(KLTRReader, AFrameCutShortByTheNextLosesNothingAfterIt) {
    const Bytes cut_frame = x_frame();
    for (std::size_t cut = 1; cut < cut_frame.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Bytes input = cut_frame.substr(0, cut) + r_frame() + x_frame();
        MemoryStream stream(input);
        KLTRReader reader(stream);
        std::string intact;
        for (ReadResult result = reader.read(); result.raw; result = reader.read()) {
            const auto* record = result.parsed ? result.parsed->as_record() : nullptr;
            if (record && record->vflg) {
                intact += record->id;
            } else {
                // Only the cut frame's own bytes, as far as they came.
                EXPECT_EQ(*result.raw, cut_frame.substr(0, cut));
            }
        }
        EXPECT_EQ(intact, "rx");
        EXPECT_EQ(reader.counters().bytes, input.size());
    }
}

TEST(KLTRReader, WithoutWaitingForRestsATimeOutDropsThePartialFrame) {
    const Bytes frame = x_frame();
    MemoryStream stream{frame.substr(0, 20), frame.substr(20) + r_frame()};
    KLTRReader reader(stream);
    EXPECT_FALSE(reader.read().raw);
    EXPECT_EQ(*reader.read().raw, r_frame());
}

TEST(KLTRReader, WithoutWaitingForRestsASentenceCutByATimeOutGoesToTheParser) {
    Bytes seen;
    MemoryStream stream{"$GNGGA,1235", "19,4807\r\n"};
    KLTRReader reader(stream, [&](const Bytes& s) {
        seen = s;
        return fake_parser(s);
    });
    const ReadResult result = reader.read();
    ASSERT_TRUE(result.raw);
    EXPECT_EQ(*result.raw, "$GNGGA,1235");
    EXPECT_EQ(seen, "$GNGGA,1235");
    EXPECT_TRUE(result.parsed);
}

// On a live line a message may come in two pieces with a time-out between them (a receiver or a
// bridge pausing): wherever the cut falls, the message comes whole once its rest has come, and
// nothing of it counts as garbage.
TEST(KLTRReader, AMessageATimeOutCutsWaitsForItsRest) {
    for (const Bytes& message : {x_frame(), frame_ending_like_a_preamble(), GGA}) {
        for (std::size_t cut = 1; cut < message.size(); ++cut) {
            for (const int pauses : {1, 3}) {
                SCOPED_TRACE(testing::Message() << message << " cut at " << cut << ", " << pauses);
                MemoryStream stream{message.substr(0, cut)};
                for (int pause = 1; pause < pauses; ++pause) stream.append_chunk("");
                stream.append_chunk(message.substr(cut) + r_frame());
                KLTRReader reader(stream, fake_parser);
                reader.set_wait_for_rest(true);
                for (int pause = 0; pause < pauses; ++pause) {
                    EXPECT_FALSE(reader.read().raw);
                    EXPECT_EQ(reader.kept_back_size(), cut);
                }
                const ReadResult whole = reader.read();
                ASSERT_TRUE(whole.raw);
                EXPECT_EQ(*whole.raw, message);
                EXPECT_TRUE(whole.parsed);
                EXPECT_EQ(*reader.read().raw, r_frame());
                EXPECT_EQ(reader.counters().garbage_bytes, 0u);
                EXPECT_EQ(reader.counters().bytes, message.size() + r_frame().size());
            }
        }
    }
}

// A frame that failed its check and ends like a preamble may have been cut short by the next
// frame: after a time-out at its end it waits for the bytes that tell.
TEST(KLTRReader, AFrameEndingLikeAPreambleWaitsForTheBytesThatTell) {
    const Bytes frame = frame_ending_like_a_preamble();
    MemoryStream stream{frame, r_frame()};
    KLTRReader reader(stream);
    reader.set_wait_for_rest(true);
    EXPECT_FALSE(reader.read().raw);
    EXPECT_EQ(reader.kept_back_size(), frame.size());
    const ReadResult result = reader.read();
    ASSERT_TRUE(result.raw);
    EXPECT_EQ(*result.raw, frame);
    ASSERT_TRUE(result.parsed);
    EXPECT_FALSE(result.parsed->as_record()->vflg);
    EXPECT_EQ(*reader.read().raw, r_frame());
}

// A message whose rest never comes, the receiver sending the next ones instead: the piece goes
// on as cut short, and the messages after it are not lost.
TEST(KLTRReader, APieceWhoseRestNeverComesLetsTheNextMessagesThrough) {
    struct Case {
        Bytes piece;
        Bytes after;
        std::vector<Bytes> returned;
    };
    const Case cases[] = {
        {x_frame().substr(0, 20),
         r_frame() + x_frame(),
         {x_frame().substr(0, 20), r_frame(), x_frame()}},
        {GGA.substr(0, 12), GGA, {GGA.substr(0, 12), GGA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        MemoryStream stream{c.piece, c.after};
        KLTRReader reader(stream, fake_parser);
        reader.set_wait_for_rest(true);
        EXPECT_FALSE(reader.read().raw);
        std::vector<Bytes> returned;
        for (ReadResult result = reader.read(); result.raw; result = reader.read())
            returned.push_back(*result.raw);
        EXPECT_EQ(returned, c.returned);
        EXPECT_EQ(reader.counters().garbage_bytes, 0u);
    }
}

// A piece that is given up counts as garbage; the hunt goes on with what comes after it.
TEST(KLTRReader, APieceGivenUpCountsAsGarbage) {
    const Bytes piece = x_frame().substr(0, 20);
    MemoryStream stream{"zz" + piece, r_frame()};
    KLTRReader reader(stream);
    reader.set_wait_for_rest(true);
    EXPECT_FALSE(reader.read().raw);
    EXPECT_EQ(reader.counters().garbage_bytes, 2u);
    EXPECT_EQ(reader.drop_partial(), piece.size());
    EXPECT_EQ(reader.kept_back_size(), 0u);
    EXPECT_EQ(*reader.read().raw, r_frame());
    EXPECT_EQ(reader.counters().garbage_bytes, 2 + piece.size());
    EXPECT_EQ(reader.counters().bytes, 2 + piece.size() + r_frame().size());
}

TEST(KLTRReader, SentenceStartAtTheEndOfTheStream) {
    MemoryStream stream("$GNG");
    KLTRReader reader(stream, fake_parser);
    EXPECT_FALSE(reader.read().raw);
}

TEST(KLTRReader, WrongChecksumIsReturnedWithTheFlagCleared) {
    Bytes frame = x_frame();
    frame.back() ^= 0x40;
    MemoryStream stream(frame);
    KLTRReader reader(stream);
    const ReadResult result = reader.read();
    ASSERT_TRUE(result.raw);
    EXPECT_EQ(*result.raw, frame);
    const auto& record = *result.parsed->as_record();
    EXPECT_FALSE(record.vflg);
    EXPECT_EQ(record.str().substr(0, 9), "x(vflg=0,");
}

TEST(KLTRReader, AcknowledgementsInTheDataAreSkipped) {
    MemoryStream stream(acknowledgement_frame('X', true) + acknowledgement_frame('F', false) +
                        x_frame());
    KLTRReader reader(stream);
    EXPECT_EQ(*reader.read().raw, x_frame());
}

TEST(KLTRReader, EveryIdentifierDecodesToItsRecordType) {
    for (const auto& cls : message_classes) {
        Bytes payload(cls.payload_len, '\0');
        payload[0] = cls.id;
        MemoryStream stream(frame_of(seal(payload)));
        KLTRReader reader(stream);
        const ReadResult result = reader.read();
        ASSERT_TRUE(result.raw) << cls.id;
        EXPECT_EQ(result.raw->size(), cls.payload_len + 4);
        EXPECT_EQ(id_of(result), std::string(1, cls.id));
        EXPECT_TRUE(result.parsed->as_record()->vflg);
    }
}
