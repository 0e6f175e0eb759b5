// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/message_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace orbiscope;
using namespace orbiscope::message_format;

namespace {

// Minimal message whose str() returns the text it was built with, so the Render tests can expect
// exact strings without going through a parser.
class TextMessage : public Message {
  public:
    explicit TextMessage(std::string text) : _text(std::move(text)) {}
    std::string str() const override { return _text; }

  private:
    std::string _text;
};

// The identity poll frame: preamble, identifier, zero payload, checksum.
const std::string IDENTITY_POLL("KLTRV\x00\x00\x00V\x00", 10);

}  // namespace

TEST(ByteLiteral, EscapesAndQuoteChoice) {
    struct Case {
        std::string bytes;
        const char* literal;
    };
    // The case with \x00 gives its length, 5, because a std::string built from a plain literal
    // stops at the first zero byte and would be empty here. Printable characters, from the space
    // up to the tilde, come out unchanged, while 0x7f and everything above it are written as \x
    // escapes.
    const Case cases[] = {
        {"", "b''"},
        {"$GNGSA,A\r\n", "b'$GNGSA,A\\r\\n'"},
        {"a\tb\\c", "b'a\\tb\\\\c'"},
        {std::string("\x00\x1f\x7f\x80\xff", 5), "b'\\x00\\x1f\\x7f\\x80\\xff'"},
        {"it's", "b\"it's\""},            // a single quote alone: double quotes, no escape
        {"say \"hi\"", "b'say \"hi\"'"},  // a double quote alone: single quotes
        {"'\"", "b'\\'\"'"},              // both: single quotes, the single one escaped
        {"~ ", "b'~ '"},
    };
    for (const Case& c : cases) EXPECT_EQ(byte_literal(c.bytes), c.literal) << c.bytes;
}

TEST(HexString, LowerCaseTwoDigitsPerByte) {
    // The poll is ten bytes long, zeros included, so twenty digits must come out. Fewer would mean
    // that a zero byte had ended the text early.
    EXPECT_EQ(hex_string(IDENTITY_POLL), "4b4c5452560000005600");
    EXPECT_EQ(hex_string(std::string("\xab\x0f", 2)), "ab0f");
    EXPECT_EQ(hex_string(""), "");
}

TEST(HexTable, RowsOfSixteenBytes) {
    const std::string sentence = "$GNGSA,A,3,34,23,A";
    // The sentence has 18 bytes, so 16 fill the first row and two are left for the second. A full
    // row takes 39 characters for eight groups and their spaces, then two more before the bar. The
    // group 2c41 uses 4 of these 41, which leaves 37 spaces.
    const std::string expected =
        "000: 2447 4e47 5341 2c41 2c33 2c33 342c 3233  | b'$GNGSA,A,3,34,23' |\n"
        "016: 2c41" +
        std::string(37, ' ') + "| b',A' |\n";
    EXPECT_EQ(hextable(sentence), expected);
}

TEST(HexTable, RowCountAndOffsets) {
    EXPECT_EQ(hextable(""), "");
    const std::string sixteen(16, 'x');
    const std::string one_row = hextable(sixteen);
    EXPECT_EQ(std::count(one_row.begin(), one_row.end(), '\n'), 1);
    const std::string two_rows = hextable(sixteen + "y");
    EXPECT_EQ(std::count(two_rows.begin(), two_rows.end(), '\n'), 2);
    const std::string second = two_rows.substr(two_rows.find('\n') + 1);
    // The single byte fills half a group. The padding is the two missing digits, a space, seven
    // absent groups of four digits and a space each, and one last space: 39 characters.
    EXPECT_EQ(second, "016: 79" + std::string(2 + 1 + 7 * 5 + 1, ' ') + "| b'y' |\n");
    // Every row has the same width up to the bar.
    EXPECT_EQ(one_row.find('|'), second.find('|'));
}

TEST(HexTable, IdentityPoll) {
    EXPECT_EQ(hextable(IDENTITY_POLL),
              "000: 4b4c 5452 5600 0000 5600                 | b'KLTRV\\x00\\x00\\x00V\\x00' |\n");
}

TEST(HexTable, OffsetsGrowPastThreeDigits) {
    // 1040 bytes make 65 rows, the last one at offset 1024. Three digits are a minimum width, so
    // 992 is followed by 1008 and 1024 with nothing cut off.
    const std::string table = hextable(std::string(1040, 'a'));
    EXPECT_NE(table.find("\n992: "), std::string::npos);
    EXPECT_NE(table.find("\n1024: "), std::string::npos);
}

TEST(HexTable, ColumnsSetTheRowWidth) {
    // A column is a group of two bytes. Two columns therefore hold four bytes a row, and the
    // second offset is 4.
    EXPECT_EQ(hextable("abcdef", 2), "000: 6162 6364  | b'abcd' |\n004: 6566       | b'ef' |\n");
}

TEST(Render, EveryFormatForConsoleAndLog) {
    const TextMessage parsed("KLTR(V)");
    const std::string table = hextable(IDENTITY_POLL);
    struct Case {
        std::string_view format;
        std::string console;
        std::vector<std::string> log;
    };
    // Log items end in a carriage return, except in the binary format, where the bytes must stay
    // exactly as received. The combined format is one string on the console but two separate items
    // in the log. An unknown format name falls back to the parsed text.
    const Case cases[] = {
        {FORMAT_PARSED, "KLTR(V)", {"KLTR(V)\r"}},
        {FORMAT_BINARY, byte_literal(IDENTITY_POLL), {IDENTITY_POLL}},
        {FORMAT_HEXSTR, "4b4c5452560000005600", {"4b4c5452560000005600\r"}},
        {FORMAT_HEXTAB, table, {table + "\r"}},
        {FORMAT_BOTH, "KLTR(V)\n" + table, {"KLTR(V)\r", table + "\r"}},
        {"no such format", "KLTR(V)", {"KLTR(V)\r"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console_entry(c.format, IDENTITY_POLL, &parsed), c.console) << c.format;
        EXPECT_EQ(log_items(c.format, IDENTITY_POLL, &parsed), c.log) << c.format;
    }
}

// With a null message the byte literal takes the place of the parsed text. The combined format
// still adds its hex table after it.
TEST(Render, UnparsedMessageShowsItsBytes) {
    EXPECT_EQ(console_entry(FORMAT_PARSED, "$GPXXX\r\n", nullptr), "b'$GPXXX\\r\\n'");
    EXPECT_EQ(log_items(FORMAT_BOTH, "ab", nullptr),
              (std::vector<std::string>{"b'ab'\r", hextable("ab") + "\r"}));
}

TEST(Render, FormatNamesInOrder) {
    EXPECT_EQ(FORMATS.size(), 5u);
    EXPECT_EQ(FORMATS.front(), "Parsed");
    EXPECT_EQ(FORMATS.back(), "Parsed + Hex Tabular");
}
