// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_sentence_filter.h"

#include <gtest/gtest.h>

#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/nmea_checksum.h"

namespace orbiscope::nmea {
namespace {

// Written out, so the checksums do not come from the code under test.
const Bytes GGA = "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76\r\n";
const Bytes RMC = "$GPRMC,092750.000,A,5321.6802,N,00630.3372,W,0.02,31.66,280511,,,A*43\r\n";

TEST(SentenceFilter, PassesWholeSentencesOnly) {
    // The length 12 keeps the zero byte inside the string. The frame holds $GP and a line end, so
    // it looks like the start of a sentence but has to be dropped.
    const Bytes frame = std::string("KLTR\x10$GP\x00\xfe\r\n", 12);
    Bytes wrong_sum = GGA;
    // Third from the end is the second checksum digit, before CR LF: *76 becomes *77.
    wrong_sum[GGA.size() - 3] = '7';
    const struct {
        const char* what;
        Bytes input;
        // Passed bytes keep the line end they came with, be it CR LF or a lone LF.
        Bytes passed;
    } cases[] = {
        {"two sentences", GGA + RMC, GGA + RMC},
        {"a sentence between binary frames", frame + GGA + frame, GGA},
        {"a wrong checksum", wrong_sum + RMC, RMC},
        {"no checksum", "$GPTXT,hello\r\n" + RMC, RMC},
        {"a line feed only", GGA.substr(0, GGA.size() - 2) + "\n",
         GGA.substr(0, GGA.size() - 2) + "\n"},
        {"cut short by the next sentence", GGA.substr(0, 30) + RMC, RMC},
        {"a control byte inside", GGA.substr(0, 20) + "\x01" + GGA.substr(20) + RMC, RMC},
        {"longer than any sentence", "$GP" + std::string(MAX_SENTENCE, 'A') + "*00\r\n" + GGA, GGA},
        {"garbage only", std::string(5000, '\xff'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SentenceFilter whole;
        EXPECT_EQ(whole.feed(c.input), c.passed);
        // The same bytes one at a time.
        SentenceFilter bytewise;
        Bytes passed;
        // The filter has to keep an unfinished sentence between feed() calls; a call may return
        // nothing until the line feed arrives, so the returns are joined before comparing.
        for (const char byte : c.input) passed += bytewise.feed(std::string_view(&byte, 1));
        EXPECT_EQ(passed, c.passed);
    }
}

}  // namespace
}  // namespace orbiscope::nmea
