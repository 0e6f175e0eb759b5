// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the signal level graph and the sky view share about drawing satellites: the system's
// style, freshness, labels, the hover text, the one-line report of a satellite that cannot be
// drawn, and the notice shown while the receiver runs at 20 Hz.
#include <QString>

#include "orbiscope/displays/display_constants.h"
#include "orbiscope/gnss/gnss_status.h"

class QGraphicsItem;
class QGraphicsScene;

namespace orbiscope {

// The style of a system the displays know; nothing for any other.
const GnssSystemStyle* system_style(int system);

// Whether the entry was updated less than SATELLITE_CURRENT_AGE seconds before `now`.
bool is_current(const SatelliteEntry& entry, double now);

// The PRN as two digits, zero-padded.
QString prn_text(int number);

// System, PRN, elevation, azimuth, level and whether used, one per line, for the hover text.
QString satellite_tooltip(const SatelliteEntry& entry);

// Whether the two entries have the same hover text: they differ at most in their time.
bool same_tooltip(const SatelliteEntry& a, const SatelliteEntry& b);

// Writes "<display>: satellite <key> skipped, <reason>" as one line to standard output.
void report_skipped(const QString& display, const SatelliteEntry& entry, const QString& reason);

// The 20 Hz notice over a w x h canvas: a black box from (0.2 w, 0.4 h) to (0.8 w, 0.6 h) with
// the text centred in "gray" at `font_size` points (truncated). Returns the box, which holds the
// text as its child.
QGraphicsItem* add_rate_notice(QGraphicsScene& scene, int w, int h, double font_size);

}  // namespace orbiscope
