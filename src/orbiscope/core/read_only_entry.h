// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Entries the program fills and the user only reads (the receiver's identity).
#include <QString>

class QLineEdit;

namespace orbiscope {

// Replaces the text of a read-only entry, which stays read-only.
void update_entry_text(QLineEdit& entry, const QString& text);

}  // namespace orbiscope
