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

    // Writes the caption into the file's section (creating or replacing it). A path
    // that cannot be a section name (a "]" or a line break in it) is not kept.
    void Add(const QString& caption, const QString& path);
    // Reads every entry, newest first; an entry whose file no longer exists is
    // erased from the file and left out.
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
