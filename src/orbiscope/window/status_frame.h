// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status bar at the foot of the main window: the connection field at the left, the message
// field at the right, and while the stream is shared, how many programs take it. Every part of
// the program reports its outcomes here.
#include "orbiscope/core/display_frame.h"
#include "orbiscope/core/elided_label.h"
#include "orbiscope/core/fonts.h"

class QLabel;

namespace orbiscope {

class StatusFrame : public DisplayFrame {
    Q_OBJECT
  public:
    explicit StatusFrame(const Fonts& fonts);

    // An empty colour keeps the field's current colour.
    void set_connection(const QString& text, const QString& color);
    void set_status(const QString& message, const QString& color);
    // The message as last set, whole.
    const QString& status() const { return _status; }
    // Shows the number of clients of the shared stream; hides the field while sharing is off.
    void set_sharing(bool sharing, int clients);

  private:
    ElidedLabel* _lbl_connection;
    ElidedLabel* _lbl_status;
    QString _status;
    QLabel* _lbl_sharing;
    QFrame* _sharing_separator;
};

// "..." and the last `limit` characters of an over-long text, else the text itself.
QString keep_end(const QString& text, int limit);

}  // namespace orbiscope
