// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/socket_live_stream.h"

#include "orbiscope/acquisition/connection_settings.h"

namespace orbiscope {

// Turns the settings' socket endpoint into a live stream that is already connected when the caller
// receives it.
std::unique_ptr<LiveStream> open_socket_stream(const ConnectionSettings& settings,
                                               const StopSignal& stop) {
    // Connecting happens in this constructor, so a failure leaves as StreamError and no stream is
    // returned, never null.
    return std::make_unique<SocketLiveStream>(settings.socket_endpoint, stop);
}

}  // namespace orbiscope
