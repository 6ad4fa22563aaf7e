// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace qlxtest {

// Folder of the built programs, run-time libraries and copied resources.
QString binDir();
// Root of the source tree (fixtures live under tests/).
QString sourceDir();

// The whole file, or an empty array when it cannot be read.
QByteArray ReadFile(const QString& path);
// Writes the whole file (making its folder) and gives its path; a file that cannot be
// written fails the test and gives an empty path.
QString WriteFile(const QString& path, const QByteArray& content);

} // namespace qlxtest
