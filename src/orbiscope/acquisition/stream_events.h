// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the reader thread asks the GUI thread to do. The application implements it; every call
// arrives on the GUI thread.
#include <QString>

namespace orbiscope {

class StreamEvents {
  public:
    virtual ~StreamEvents() = default;
    // One pair was queued on the input queue.
    virtual void on_message_queued() = 0;
    // A replayed file ended.
    virtual void on_gnss_eof() = 0;
    // No serial data for the inactivity time-out.
    virtual void on_gnss_timeout() = 0;
    // The port or file failed; show_stream_error follows with the error's own text.
    virtual void on_stream_error() = 0;
    virtual void show_stream_error(const QString& text) = 0;
    // A replay moved to another place in its file: what was shown belongs to the old place.
    virtual void on_replay_seek() {}
    // After a seek, the epoch at the new place has been handed over; the replay goes on from
    // there at its pace, or waits while paused.
    virtual void on_replay_caught_up() {}
};

}  // namespace orbiscope
