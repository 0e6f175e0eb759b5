// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "orbiscope/protocol/nmea_checksum.h"

using namespace orbiscope;
using nmea::ParseError;

namespace {

// A sentence as receivers have sent it for decades, checksum written by hand.
const std::string GGA = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

}  // namespace

TEST(NmeaParser, TakesASentenceWithOrWithoutItsLineEnd) {
    // The same sentence with no line end, with both characters, and with either one alone must
    // give the same result. The line end must not become part of the checksum or of the last
    // field.
    for (const std::string& line : {GGA, GGA + "\r\n", GGA + "\n", GGA + "\r"}) {
        const auto result = nmea::parse(line);
        ASSERT_TRUE(result) << line << ": " << nmea::describe(result.error);
        EXPECT_EQ(result.error, ParseError::None);
        EXPECT_EQ(result.message->talker(), "GP");
        EXPECT_EQ(result.message->sentence_type(), "GGA");
        EXPECT_EQ(result.message->raw_fields().size(), 14u);
        EXPECT_EQ(result.message->raw_fields().front(), "123519");
        // The sentence ends in a comma before its checksum, so the fourteenth field is blank.
        // Dropping it would leave 13 fields.
        EXPECT_EQ(result.message->raw_fields().back(), "");
    }
}

TEST(NmeaParser, ACompleteSentenceWithoutChecksumIsTakenACutOneIsNot) {
    // Leaves out four characters: the dollar sign in front and the star with two digits at the
    // end.
    const std::string body = GGA.substr(1, GGA.size() - 4);
    struct Case {
        std::string line;
        ParseError error;
    };
    // The line feed is the proof that the sentence arrived whole. Only with it may the checksum be
    // left out; a carriage return alone is not enough. Once a star is there, the digits after it
    // must be present and right, whatever the line end.
    const Case cases[] = {
        {"$" + body + "\r\n", ParseError::None},
        {"$" + body + "\n", ParseError::None},
        {"$" + body + "\r", ParseError::NoChecksum},  // the line feed never came
        {"$" + body, ParseError::NoChecksum},
        {"$GPGGA,123519,4807.0", ParseError::NoChecksum},
        {"$" + body + "*48\r\n", ParseError::ChecksumMismatch},
        {"$" + body + "*\r\n", ParseError::BadChecksumField},
    };
    for (const auto& c : cases) {
        const auto result = nmea::parse(c.line);
        EXPECT_EQ(result.error, c.error) << c.line << " gave: " << nmea::describe(result.error);
        // A refused line has been checked in full by its error, and the checks below need a
        // message.
        if (c.error != ParseError::None) continue;
        ASSERT_TRUE(result);
        EXPECT_EQ(result.message->sentence_type(), "GGA");
        // Leaving out the checksum must not change the fields, so they are compared with those of
        // the complete sentence.
        EXPECT_EQ(result.message->raw_fields(), nmea::parse(GGA).message->raw_fields());
    }
}

TEST(NmeaParser, ChecksumDigitsMayBeLowerCase) {
    const std::string rmc =
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a\r\n";
    // The digits 6a stand for the same value as 6A. Comparing them as text with an upper-case
    // checksum would refuse this sentence.
    EXPECT_TRUE(nmea::parse(rmc));
}

TEST(NmeaParser, MakeSentenceWritesWhatParseTakes) {
    EXPECT_EQ(nmea::make_sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
              GGA + "\r\n");
    // The checksum is an exclusive-or over the bytes between the dollar sign and the star, so with
    // no bytes it stays at its starting value, 0.
    EXPECT_EQ(nmea::checksum(""), 0);
}

TEST(NmeaParser, RefusesMalformedSentencesWithTheReason) {
    struct Case {
        std::string sentence;
        ParseError error;
    };
    const std::string body = GGA.substr(1, GGA.size() - 4);
    // The later cases go through make_sentence to get a matching checksum, so that a bad
    // character, length or address is the only thing wrong with them. The text with a zero byte
    // gives its length, 9, or it would end at that byte. The overlong case has as many letters as
    // the limit allows in its text alone, and the address takes it past that.
    const Case cases[] = {
        {"", ParseError::NoStart},
        {"\r\n", ParseError::NoStart},
        {GGA.substr(1), ParseError::NoStart},
        {"$" + body, ParseError::NoChecksum},
        {"$GPGGA,123519,4807.0", ParseError::NoChecksum},  // cut off by a read time-out
        {"$" + body + "*48", ParseError::ChecksumMismatch},
        {"$GPGGA,123519,4807.039,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
         ParseError::ChecksumMismatch},
        {"$" + body + "*4", ParseError::BadChecksumField},
        {"$" + body + "*471", ParseError::BadChecksumField},
        {"$" + body + "*4G", ParseError::BadChecksumField},
        {"$" + body + "*-1", ParseError::BadChecksumField},
        {"$" + body + "*+47", ParseError::BadChecksumField},
        {"$" + body + "*47*47", ParseError::BadChecksumField},
        {"$" + body + "*47 ", ParseError::BadChecksumField},
        {"$" + body + "*", ParseError::BadChecksumField},
        {nmea::make_sentence("GPGGA,123519,$GPRMC,1"), ParseError::BadCharacter},
        {nmea::make_sentence(std::string("GPTXT,\x00,1", 9)), ParseError::BadCharacter},
        {nmea::make_sentence("GPTXT,\xff\xfe"), ParseError::BadCharacter},
        {nmea::make_sentence("GPTXT,a\tb"), ParseError::BadCharacter},
        {nmea::make_sentence("GPTXT," + std::string(nmea::MAX_SENTENCE_LENGTH, 'A')),
         ParseError::TooLong},
        {nmea::make_sentence("GPGG,1"), ParseError::BadAddress},
        {nmea::make_sentence("GPGGAA,1"), ParseError::BadAddress},
        {nmea::make_sentence("gpgga,1"), ParseError::BadAddress},
        {nmea::make_sentence(",1"), ParseError::BadAddress},
        {nmea::make_sentence(""), ParseError::BadAddress},
        {nmea::make_sentence("P,1"), ParseError::BadAddress},
    };
    for (const auto& c : cases) {
        const auto result = nmea::parse(c.sentence);
        EXPECT_FALSE(result) << c.sentence;
        EXPECT_EQ(result.error, c.error) << c.sentence << " gave: " << nmea::describe(result.error);
        // The short form gives a null pointer for each of these cases and does not pass on the
        // reason.
        EXPECT_EQ(nmea::parse_message(c.sentence), nullptr);
    }
}

TEST(NmeaParser, NoCutOffPrefixOfASentenceParses) {
    // Stops one short of the full length, since the whole sentence does parse. The longest prefix
    // ends in *4, a checksum with one digit missing. No prefix contains a line feed, so the
    // allowance for sentences without a checksum does not apply.
    for (std::size_t length = 0; length < GGA.size(); ++length)
        EXPECT_FALSE(nmea::parse(GGA.substr(0, length))) << length;
}

TEST(NmeaParser, FlippingAnyByteOfTheBodyIsCaught) {
    // Starts after the dollar sign and stops before the star, so only bytes that the checksum
    // covers are changed.
    for (std::size_t i = 1; i + 3 < GGA.size(); ++i) {
        std::string corrupted = GGA;
        // Flipping the lowest bit of one byte flips the lowest bit of the checksum, from 47 to 46.
        // Many results still look well formed, such as a 2 turned into a 3, and only the checksum
        // can catch those.
        corrupted[i] = static_cast<char>(corrupted[i] ^ 0x01);
        EXPECT_FALSE(nmea::parse(corrupted)) << corrupted;
    }
}

TEST(NmeaParser, AddressesOfTalkersAndMakers) {
    struct Case {
        std::string body;
        std::string talker;
        std::string type;
        std::size_t fields;
    };
    // Normally the first two letters are the talker and the last three the type. An address
    // starting with P is a maker's own sentence: PUBX splits into P and UBX. The last two cases
    // differ by one comma, which alone makes the difference between no fields and one blank field.
    const Case cases[] = {
        {"GNGSA,A,3,,,,,,,,,,,,,,,,1", "GN", "GSA", 18},
        {"GLGSV,1,1,00", "GL", "GSV", 3},
        {"GPTXT,01,01,02,ANTENNA OK", "GP", "TXT", 4},
        {"PUBX,00,081350.00", "P", "UBX", 2},
        {"GPZDA", "GP", "ZDA", 0},
        {"GPZDA,", "GP", "ZDA", 1},
    };
    for (const auto& c : cases) {
        const auto result = nmea::parse(nmea::make_sentence(c.body));
        ASSERT_TRUE(result) << c.body << ": " << nmea::describe(result.error);
        EXPECT_EQ(result.message->talker(), c.talker);
        EXPECT_EQ(result.message->sentence_type(), c.type);
        EXPECT_EQ(result.message->raw_fields().size(), c.fields) << c.body;
    }
}

TEST(NmeaParser, ParseMessageHandsTheReaderAMessage) {
    const MessagePtr message = nmea::parse_message(GGA + "\r\n");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message, nullptr);
    // The result is held as the general message type, and as_sentence() is how a reader gets back
    // to the NMEA view of it.
    EXPECT_NE(message->as_sentence(), nullptr);
    EXPECT_EQ(message->str().substr(0, 6), "GPGGA(");
}
