// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uChartSnapshot.h"

#include "base/TIniFile.h"
#include "base/TLocalClient.h"
#include "engine/core/TGlobals.h"

#include <QFile>

namespace qlx {

QByteArray SnapshotBlock(const QString& path)
{
    // The path is encoded as the file system expects it, after the "102," prefix.
    const QByteArray text = QByteArrayLiteral("102,") + QFile::encodeName(path);
    // The +1 keeps at least one zero byte. The text is 4 bytes plus the path, so a 507-byte path
    // fits and a 508-byte path is refused.
    if (text.size() + 1 > kSnapshotBlockSize)
        return {};
    QByteArray block(kSnapshotBlockSize, '\0');
    std::copy(text.begin(), text.end(), block.begin());
    return block;
}

QString SnapshotServerName()
{
    const QString name = TIniFile(Globals().SetupIniPath())
                             .ReadString(QStringLiteral("Config"), QStringLiteral("SnapServer"), QString())
                             .trimmed();
    // An entry that is missing or only whitespace falls back to the default server name.
    return name.isEmpty() ? QString::fromLatin1(kDefaultSnapshotServer) : name;
}

bool SendSnapshotBlock(const QString& serverName, const QByteArray& block)
{
    // Refuses anything that is not exactly one block, including the empty result SnapshotBlock
    // gives for a path that is too long.
    if (block.size() != kSnapshotBlockSize)
        return false;
    TLocalClient socket;
    if (!socket.Connect(serverName, 10))
        return false;
    return socket.Write(block, 1000);
}

} // namespace qlx
