// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the tests reach a frame's or dialog's widgets: by object name. Exactly one object of that
// name must live under the parent and it must be of the type asked for; otherwise the test stops
// with a message that names what was looked for.
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace orbiscope::testing {

template <class W>
W* child(const QObject* parent, const char* name) {
    const QString wanted = QString::fromLatin1(name);
    const auto found = parent->findChildren<QObject*>(wanted, Qt::FindChildrenRecursively);
    const std::string where =
        std::string("'") + name + "' under " + parent->metaObject()->className();
    if (found.size() != 1)
        throw std::logic_error(std::to_string(found.size()) + " objects named " + where);
    W* widget = qobject_cast<W*>(found.front());
    if (!widget)
        throw std::logic_error(where + " is a " + found.front()->metaObject()->className() +
                               ", not a " + W::staticMetaObject.className());
    return widget;
}

}  // namespace orbiscope::testing
