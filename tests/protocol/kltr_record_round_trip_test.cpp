// SPDX-License-Identifier: GPL-3.0-or-later
// Every record type encodes its values into a payload that decodes to the same values: random
// values that each field can carry, for all twelve types.
#include <gtest/gtest.h>

#include <random>
#include <variant>

#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"

using namespace orbiscope;

namespace {

// A value the field carries exactly: a random integer of its width, less its bias, times its
// factor.
double carried_value(const Field& field, std::mt19937_64& random) {
    const unsigned bits = static_cast<unsigned>(8 * field.width);
    std::int64_t raw = static_cast<std::int64_t>(random() & ((std::uint64_t{1} << bits) - 1));
    if (field.is_signed && raw >= std::int64_t{1} << (bits - 1)) raw -= std::int64_t{1} << bits;
    return static_cast<double>(raw - field.bias) * field.scale;
}

template <class Record>
class RecordRoundTrip : public ::testing::Test {};

using RecordTypes =
    ::testing::Types<Message_z, Message_x, Message_h, Message_r, Message_s, Message_v, Message_5,
                     Message_e, Message_i, Message_u, Message_n, Message_w>;
TYPED_TEST_SUITE(RecordRoundTrip, RecordTypes);

}  // namespace

TYPED_TEST(RecordRoundTrip, EncodedValuesDecodeUnchanged) {
    using Record = TypeParam;
    std::mt19937_64 random(Record::ID);
    for (int round = 0; round < 200; ++round) {
        Record in;
        for (const FieldDef<Record>& def : Record::fields())
            std::visit(
                [&](auto member) {
                    using Value = std::remove_reference_t<decltype(in.*member)>;
                    in.*member = static_cast<Value>(carried_value(def.field, random));
                },
                def.member);

        const Bytes frame = in.frame();
        ASSERT_EQ(frame.size(), Record::payload_len + 4);
        EXPECT_EQ(frame.substr(0, 4), "KLTR");
        const Record out(frame.substr(4));
        EXPECT_TRUE(out.vflg);
        EXPECT_EQ(out.id, std::string(1, Record::ID));
        for (const FieldDef<Record>& def : Record::fields())
            std::visit(
                [&](auto member) {
                    const auto sent = static_cast<double>(in.*member);
                    const auto got = static_cast<double>(out.*member);
                    // A field that runs into the checksum keeps only the bytes before it.
                    if (def.field.offset + def.field.width > Record::payload_len - 2)
                        EXPECT_NEAR(got, sent, 256 * def.field.scale) << def.label;
                    else
                        EXPECT_EQ(got, sent) << def.label << " at " << def.field.offset;
                },
                def.member);
    }
}
