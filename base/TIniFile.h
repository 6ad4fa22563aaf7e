// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qlx {

// Ini file with the semantics the program's settings and definition files were
// written for: sections and keys match without regard to case, surrounding blanks
// and one pair of enclosing quotes are dropped from values, the first occurrence of
// a section or key wins, booleans are written "1"/"0". Every write goes straight to
// disk (re-reading the file first, so a change made meanwhile by the other program
// sharing the file is kept); comments and unknown lines survive a rewrite. A write
// that would leave the file's value as it is does not touch the file.
//
// Look-ups go through an index, so reading a file is linear in its size. A file
// beyond what any settings file comes near (kMaxBytes, kMaxSections, a line longer
// than kMaxLineBytes) is read only in part, in bounded memory and time: it is then
// not Complete, and every write is refused so that the part not read is never lost.
class TIniFile {
public:
    static constexpr qint64 kMaxBytes = qint64(16) << 20;
    static constexpr qsizetype kMaxSections = 300'000;
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;

    // False when the file could not be written; the in-memory value is updated anyway.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool WriteFloat(const QString& section, const QString& key, double value);

    QStringList ReadSections() const;
    // Keys of a section in file order.
    QStringList ReadSection(const QString& section) const;
    // Key/value pairs of a section in file order.
    QList<QPair<QString, QString>> ReadSectionValues(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    bool EraseSection(const QString& section);
    // Several at once, with one write.
    bool EraseSections(const QStringList& sections);
    bool DeleteKey(const QString& section, const QString& key);

    // Re-reads the file from disk.
    void Reload();
    // False when the file was beyond the limits and read only in part.
    bool Complete() const { return m_complete; }

    // Integer conversion used by ReadInteger: decimal, "$hex" or "0xhex".
    static bool ParseInteger(const QString& text, int* value);

private:
    struct Entry {
        QString key;   // empty for a comment or blank line kept verbatim
        QString value; // value, or the raw line for a kept line
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    const Entry* findEntry(const QString& section, const QString& key) const;
    bool save() const;
    void parse(const QString& text);
    void addToIndex(const QString& name, qsizetype section);
    void rebuildIndex();

    static QString indexKey(const QString& name);

    QString m_fileName;
    QStringList m_preamble; // lines before the first section
    QList<Section> m_sections;
    // Each section name, case folded, to its first section.
    QHash<QString, qsizetype> m_index;
    bool m_complete = true;
};

} // namespace qlx
