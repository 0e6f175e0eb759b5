// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys of the main actions, so the window can be driven without the mouse; each button
// names its key in its tooltip. With Shift: a text field holding the focus takes Ctrl+U, Ctrl+D,
// Ctrl+E and the like for its own editing.
#include <QAbstractButton>
#include <QKeySequence>
#include <QString>

namespace orbiscope {

inline const QKeySequence KEY_CONNECT{Qt::CTRL | Qt::SHIFT | Qt::Key_U};
inline const QKeySequence KEY_FILE{Qt::CTRL | Qt::SHIFT | Qt::Key_R};
inline const QKeySequence KEY_STOP{Qt::CTRL | Qt::SHIFT | Qt::Key_D};
inline const QKeySequence KEY_CLEAR{Qt::CTRL | Qt::SHIFT | Qt::Key_L};
inline const QKeySequence KEY_SET{Qt::CTRL | Qt::SHIFT | Qt::Key_E};
inline const QKeySequence KEY_READ_DEVICE{Qt::CTRL | Qt::SHIFT | Qt::Key_I};
inline const QKeySequence KEY_SAVE_CONFIG{Qt::CTRL | Qt::Key_S};
inline const QKeySequence KEY_LOAD_CONFIG{Qt::CTRL | Qt::Key_O};

// Gives the button its key and a tooltip that ends in the key: "Clear the displays (Ctrl+L)".
inline void with_shortcut(QAbstractButton& button, const QString& tip, const QKeySequence& key) {
    button.setShortcut(key);
    button.setToolTip(QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText)));
}

}  // namespace orbiscope
