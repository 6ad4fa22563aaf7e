// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

namespace qlx {

// The recent-experiments file: an ini file with one section per experiment file,
// named by its full path, whose key "Caption" holds the entry's title.
class TRecentHistory {
public:
    struct Entry {
        QString Path;
        QString Caption;
    };

    explicit TRecentHistory(QString iniPath);

    // The caption comes from a file (an experiment's name) and is cut to this; paths
    // are at most a path's length on this system.
    static constexpr qsizetype kMaxCaptionChars = 256;
    static constexpr qsizetype kMaxPathChars = 4096;
    // A file of that many entries is far larger than this: it is written anew.
    static constexpr qint64 kMaxFileBytes = qint64(1) << 20;

    // Writes the caption into the file's section (creating or replacing it). A path
    // that cannot be a section name (a "]" or a line break in it) is not kept.
    void Add(const QString& caption, const QString& path);
    // Reads every entry, newest first; an entry whose file no longer exists is
    // erased from the file and left out. A file grown beyond reason (by an earlier
    // version that kept whole names) is read in bounded time and memory and written
    // anew with its entries cut to the limits.
    QList<Entry> Load();

    const QString& IniPath() const { return m_iniPath; }

    // Whether a path can be kept as a section name and read back unchanged.
    static bool Storable(const QString& path);

    // What a chosen recent file is: a stored-data file or a CSV table to import, a
    // package to open, or none of them.
    enum class TKind { None, Package, StoredData, Csv };
    static TKind KindOf(const QString& path);

private:
    QString m_iniPath;
};

} // namespace qlx
