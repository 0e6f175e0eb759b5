// SPDX-License-Identifier: GPL-3.0-or-later
// The identity read after an update: the poll written, the first identity record among whatever
// else the receiver sends, and the overall bound that ends the wait while other data keeps
// coming.
#include <gtest/gtest.h>

#include <algorithm>

#include "flash_fakes.h"
#include "kltr-sim/kltr_output.h"
#include "orbiscope/firmware/receiver_info_client.h"
#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/memory_stream.h"

namespace orbiscope {
namespace {

using testing::FakeFlashClock;

constexpr const char* GGA =
    "$GNGGA,120000.00,5545.0000,N,03737.0000,E,1,12,0.8,150.0,M,14.0,M,,*7A\r\n";

// A receiver that sends NMEA without end: every read delivers at once and takes 50 ms of the
// clock. Keeps the read time-outs it was given.
class EndlessNmea : public ByteStream {
  public:
    explicit EndlessNmea(FakeFlashClock& clock) : _clock(clock) {}
    Bytes read(std::size_t n) override {
        _clock.time += 0.05;
        Bytes out;
        while (out.size() < n) out.push_back(GGA[_at++ % std::char_traits<char>::length(GGA)]);
        return out;
    }
    Bytes readline(std::size_t limit) override { return read(std::min<std::size_t>(limit, 10)); }
    void write(const Bytes& data) override { written += data; }
    std::optional<double> timeout() const override { return _timeout; }
    void set_timeout(std::optional<double> seconds) override {
        _timeout = seconds;
        if (seconds) longest_timeout = std::max(longest_timeout, *seconds);
    }

    Bytes written;
    double longest_timeout = 0;

  private:
    FakeFlashClock& _clock;
    std::optional<double> _timeout = 2.0;
    std::size_t _at = 0;
};

TEST(ReceiverInfoClient, ReturnsTheFirstIdentityRecord) {
    const Bytes identity = kltrsim::identity_record().frame();
    MemoryStream stream(std::string(GGA) + acknowledgement_frame('V', true) + identity);
    FakeFlashClock clock;
    ReceiverInfoClient client(stream, clock, 10.0);
    const auto info = client.get_receiver_info(true);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->factory_number, kltrsim::identity_record().factory_number);
    EXPECT_EQ(stream.written(), identity_poll_frame());
}

TEST(ReceiverInfoClient, WithoutWaitingOrWithoutAnswer) {
    MemoryStream stream{Bytes(GGA)};
    FakeFlashClock clock;
    ReceiverInfoClient client(stream, clock, 10.0);
    EXPECT_FALSE(client.get_receiver_info(false));
    EXPECT_FALSE(client.get_receiver_info(true));
    EXPECT_EQ(stream.written(), identity_poll_frame() + identity_poll_frame());
}

// Every byte that arrives restarts a port's read time-out, so only the client's own bound ends
// this wait; and no single read is let wait past it.
TEST(ReceiverInfoClient, EndsAtItsBoundWhileOtherDataKeepsComing) {
    FakeFlashClock clock;
    EndlessNmea stream(clock);
    const double start = clock.time;
    ReceiverInfoClient client(stream, clock, 3.0);
    EXPECT_FALSE(client.get_receiver_info(true));
    EXPECT_GE(clock.time - start, 3.0);
    EXPECT_LT(clock.time - start, 3.1);
    EXPECT_LE(stream.longest_timeout, 2.0);
    EXPECT_EQ(stream.timeout(), 2.0);  // the port's own time-out again
}

TEST(ReceiverInfoClient, AStopRequestEndsTheWait) {
    FakeFlashClock clock;
    EndlessNmea stream(clock);
    int reads_allowed = 20;
    ReceiverInfoClient client(stream, clock, 10.0, [&] { return --reads_allowed < 0; });
    EXPECT_FALSE(client.get_receiver_info(true));
    EXPECT_LT(clock.time - 1000.0, 1.1);
}

}  // namespace
}  // namespace orbiscope
