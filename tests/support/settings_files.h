// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings files a test writes into its temporary folder and reads back.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace orbiscope::testing {

inline QString write_file(const QTemporaryDir& dir, const QByteArray& content,
                          const QString& name = "settings.json") {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

inline QByteArray read_file(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

}  // namespace orbiscope::testing
