// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/receiver_info_client.h"

#include <algorithm>
#include <string>
#include <vector>

#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/kltr_reader.h"

namespace orbiscope {

// The port as the reader sees it: it ends once the bound is reached or a stop is requested, and
// no single read waits past the bound.
class ReceiverInfoClient::BoundedStream : public ByteStream {
  public:
    // The deadline is fixed here, so all later reads share one allowance however many there are.
    // The stream and the clock are held by reference and must outlive this object.
    BoundedStream(ByteStream& stream, FlashClock& clock, double limit_s, StopRequest stop)
        : _stream(stream),
          _clock(clock),
          _deadline(clock.now() + limit_s),
          _stop(std::move(stop)) {}

    Bytes read(std::size_t n) override {
        return bounded([&] { return _stream.read(n); });
    }
    Bytes readline(std::size_t limit) override {
        return bounded([&] { return _stream.readline(limit); });
    }
    // Writes go straight through: neither the deadline nor a stop request holds them back.
    void write(const Bytes& data) override { _stream.write(data); }
    std::optional<double> timeout() const override { return _stream.timeout(); }
    void set_timeout(std::optional<double> seconds) override { _stream.set_timeout(seconds); }

  private:
    // Runs one read with the stream's time-out lowered to the time left, then puts the old value
    // back.
    template <typename Read>
    Bytes bounded(const Read& read) {
        const double left = _deadline - _clock.now();
        // Empty bytes, without touching the stream, are how the end is shown to the reader.
        if (left <= 0 || stop_requested(_stop)) return {};
        const std::optional<double> own = _stream.timeout();
        // With a time-out of 1.0 s and 0.3 s left the read gets 0.3 s; a stream without a time-out
        // gets all the time left.
        _stream.set_timeout(std::min(own.value_or(left), left));
        Bytes got;
        try {
            got = read();
        } catch (...) {
            // The stream belongs to the caller, so its setting is restored on a failed read too.
            _stream.set_timeout(own);
            throw;
        }
        _stream.set_timeout(own);
        return got;
    }

    ByteStream& _stream;
    FlashClock& _clock;
    const double _deadline;
    const StopRequest _stop;
};

// The member order matters: _bounded is built before the reader that is given it, and destroyed
// after it.
ReceiverInfoClient::ReceiverInfoClient(ByteStream& stream, FlashClock& clock, double limit_s,
                                       StopRequest stop)
    : _bounded(std::make_unique<BoundedStream>(stream, clock, limit_s, std::move(stop))),
      _reader(std::make_unique<KLTRReader>(*_bounded)) {}

// Defined here because the header only declares BoundedStream and KLTRReader, and unique_ptr needs
// the complete types to delete them.
ReceiverInfoClient::~ReceiverInfoClient() = default;

std::shared_ptr<const Message_v> ReceiverInfoClient::get_receiver_info(bool wait_response) {
    _bounded->write(identity_poll_frame());
    if (!wait_response) return nullptr;
    // Only the identity record's ID is asked for.
    const ReadResult result =
        _reader->read(std::vector<std::string>{std::string(1, Message_v::ID)});
    // The cast gives null both for an empty result and for a record of another type.
    return std::dynamic_pointer_cast<const Message_v>(result.parsed);
}

}  // namespace orbiscope
