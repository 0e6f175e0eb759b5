// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/read_only_entry.h"

#include <QLineEdit>

namespace orbiscope {

// Unlocks the entry, replaces its text and locks it again, so it ends read-only whatever it was
// before.
void update_entry_text(QLineEdit& entry, const QString& text) {
    entry.setReadOnly(false);
    entry.clear();
    entry.insert(text);
    entry.setReadOnly(true);
}

}  // namespace orbiscope
