#pragma once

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
// sharing the file is kept); comments and unknown lines survive a rewrite.
class TIniFile {
public:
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
    bool DeleteKey(const QString& section, const QString& key);

    // Re-reads the file from disk.
    void Reload();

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

    QString m_fileName;
    QStringList m_preamble; // lines before the first section
    QList<Section> m_sections;
};

} // namespace qlx
