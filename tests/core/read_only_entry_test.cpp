// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/read_only_entry.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace orbiscope {
namespace {

// Replaces the text of a read-only QLineEdit through update_entry_text, then checks that the entry
// stays read-only and that an empty string clears it.
TEST(UpdateEntryText, ReplacesTheTextAndStaysReadOnly) {
    QLineEdit entry;
    entry.setReadOnly(true);
    entry.setText("old text");
    update_entry_text(entry, "MR-1");
    EXPECT_EQ(entry.text(), "MR-1");
    EXPECT_TRUE(entry.isReadOnly());
    update_entry_text(entry, "");
    EXPECT_EQ(entry.text(), "");
}

}  // namespace
}  // namespace orbiscope
