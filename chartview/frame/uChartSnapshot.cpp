// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uChartSnapshot.h"

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"

#include <QFile>
#include <QLocalSocket>

namespace qlx {

QByteArray SnapshotBlock(const QString& path)
{
    const QByteArray text = QByteArrayLiteral("102,") + QFile::encodeName(path);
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
    return name.isEmpty() ? QString::fromLatin1(kDefaultSnapshotServer) : name;
}

bool SendSnapshotBlock(const QString& serverName, const QByteArray& block)
{
    if (block.size() != kSnapshotBlockSize)
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(10))
        return false;
    bool sent = socket.write(block) == block.size();
    sent = sent && (socket.bytesToWrite() == 0 || socket.waitForBytesWritten(1000));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(100);
    return sent;
}

} // namespace qlx
