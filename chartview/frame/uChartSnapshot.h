// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The snapshot message to an outside screen-capture program: one 512-byte block,
// "102," and the picture's path, zero-filled, over a local socket.

#include <QByteArray>
#include <QString>

namespace qlx {

inline constexpr int kSnapshotBlockSize = 512;
inline constexpr const char* kDefaultSnapshotServer = "Corvel_PipeServer";

// The block, or an empty array when "102," + path and its terminating zero do not
// fit.
QByteArray SnapshotBlock(const QString& path);
// [Config] SnapServer of the user's setup.ini, default "Corvel_PipeServer".
QString SnapshotServerName();
// Connects for at most 10 ms and writes the block; false when nothing was sent.
bool SendSnapshotBlock(const QString& serverName, const QByteArray& block);

} // namespace qlx
