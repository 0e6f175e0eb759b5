// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_field.h"

#include <gtest/gtest.h>

#include "kltr_test_payloads.h"

using namespace orbiscope;
using namespace orbiscope::test;

TEST(Field, ReadsAndWritesBigEndianTwosComplement) {
    struct Case {
        Field field;
        Bytes bytes;
        std::int64_t raw;
    };
    // A field is given as offset, width in bytes and signedness. The same byte 0xFF reads as -1 or
    // 255 by the third value, and in the six-byte case the sign has to be extended from bit 47.
    const Case cases[] = {
        {{1, 1, true}, bytes({0xFF}), -1},
        {{1, 1, false}, bytes({0xFF}), 255},
        {{1, 2, true}, bytes({0x80, 0x00}), -32768},
        {{1, 4, false}, bytes({0xFF, 0xFF, 0xFF, 0xFF}), 4294967295},
        {{1, 4, true}, bytes({0x80, 0x00, 0x00, 0x01}), -2147483647},
        {{1, 6, true}, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD}), -3},
        {{1, 6, false}, bytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}), 0x123456789ABC},
    };
    for (const auto& c : cases) {
        // The marks on both sides show a write that strays outside the field, and put the field at
        // offset 1.
        const Bytes payload = "?" + c.bytes + "!";
        EXPECT_EQ(c.field.raw(payload), c.raw) << c.raw;
        Bytes written = "?" + Bytes(c.field.width, '\0') + "!";
        c.field.put_raw(written, c.raw);
        EXPECT_EQ(written, payload) << c.raw;
    }
}

TEST(Field, ValueIsTheScaledIntegerAndPutValueRoundsBack) {
    // 0.0012345 / 1e-10 should be 12345000, but a quotient of doubles may fall just short of it;
    // truncating would then store one less.
    const Field delay{0, 4, false, 1e-10};
    Bytes payload(4, '\0');
    delay.put_value(payload, 0.0012345);
    EXPECT_EQ(delay.raw(payload), 12345000);
    EXPECT_DOUBLE_EQ(delay.value(payload), 12345000 * 1e-10);

    // The scale is 1/16, so -1.0625 is exactly -17 steps.
    const Field velocity{0, 2, true, 0x1p-4};
    velocity.put_value(payload, -1.0625);
    EXPECT_EQ(velocity.raw(payload), -17);
}
