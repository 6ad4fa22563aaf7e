// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>

namespace qlxtest {

QString binDir()
{
    const QString fromEnv = qEnvironmentVariable("QLX_BIN_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Test binaries live in <build>/tests, the program folder (and the tools run
    // from it) in <build>/bin.
    return QDir(QCoreApplication::applicationDirPath() + "/../bin").absolutePath();
}

QString sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("QLX_SOURCE_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral(QLX_SOURCE_DIR_DEFAULT);
}

} // namespace qlxtest
