// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks the receiver who it is over the technical port once the new firmware runs: the identity
// poll written, the "v" record awaited through a KLTRReader. The wait has an overall bound: a
// receiver that keeps sending other data (NMEA, other frames) would otherwise hold it forever,
// since every byte that arrives restarts the port's own read time-out.
#include <memory>

#include "orbiscope/firmware/flash_clock.h"
#include "orbiscope/firmware/stop_request.h"
#include "orbiscope/protocol/byte_stream.h"
#include "orbiscope/protocol/kltr_satellite_records.h"

namespace orbiscope {

class KLTRReader;

class ReceiverInfoClient {
  public:
    // Every wait for a reply ends `limit_s` seconds after the client was made, or as soon as a
    // stop is requested. The stream's read time-out still bounds each single read.
    ReceiverInfoClient(ByteStream& stream, FlashClock& clock, double limit_s,
                       StopRequest stop = {});
    ~ReceiverInfoClient();

    // Writes the identity poll; with `wait_response`, returns the first "v" record that follows,
    // or null when the stream times out or ends first, or the bound is reached. Without, null at
    // once.
    std::shared_ptr<const Message_v> get_receiver_info(bool wait_response);

  private:
    class BoundedStream;
    std::unique_ptr<BoundedStream> _bounded;
    std::unique_ptr<KLTRReader> _reader;
};

}  // namespace orbiscope
