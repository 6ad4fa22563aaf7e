// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TIniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <limits>

#include "TextCodec.h"

namespace qlx {

namespace {

// Trims first, then drops one pair of matching quotes, so "  'a b'  " gives "a b". What lies
// inside the quotes is not trimmed again. A lone quote, or mismatched quotes such as "a', stay as
// they are.
QString unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Key names are compared this way and section names through indexKey, so "Width" and "WIDTH" are
// the same key.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file's lines up to the byte limit, a line beyond the line limit left out, read
// in blocks so that no overlong line is ever held whole.
QByteArray readBounded(QFile& file)
{
    QByteArray kept;
    QByteArray line;
    bool skipping = false;
    // Stops once kept reaches the limit. A line is added only whole and only if it still fits, so
    // kept never exceeds kMaxBytes.
    while (kept.size() < TIniFile::kMaxBytes) {
        const QByteArray block = file.read(1 << 20);
        if (block.isEmpty())
            break;
        qsizetype from = 0;
        while (from < block.size()) {
            const qsizetype newline = block.indexOf('\n', from);
            const qsizetype to = newline < 0 ? block.size() : newline + 1;
            if (!skipping) {
                line.append(block.constData() + from, to - from);
                // A line that grows past 64 KiB is dropped, and the rest up to its newline is
                // skipped. The newline ends the skipping, so the next line is read normally.
                if (line.size() > TIniFile::kMaxLineBytes) {
                    line.clear();
                    skipping = true;
                }
            }
            if (newline >= 0) {
                if (!skipping && kept.size() + line.size() <= TIniFile::kMaxBytes)
                    kept += line;
                line.clear();
                skipping = false;
            }
            from = to;
        }
    }
    // This is the last line, when it has no newline. It follows the same rules, and a line still
    // being skipped is lost.
    if (!skipping && kept.size() + line.size() <= TIniFile::kMaxBytes)
        kept += line;
    return kept;
}

} // namespace

// Case folding gives names that differ only in case one key, matching the case-blind comparison of
// keys.
QString TIniFile::indexKey(const QString& name)
{
    return name.toCaseFolded();
}

TIniFile::TIniFile(const QString& fileName)
    : m_fileName(fileName)
{
    // The file is read as soon as the object is built; later writes read it again themselves.
    Reload();
}

// All state is cleared before the open. A missing or unreadable file therefore reads as empty and
// stays Complete, so the first write creates it.
void TIniFile::Reload()
{
    m_preamble.clear();
    m_sections.clear();
    m_index.clear();
    m_complete = true;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Only a file over kMaxBytes takes the bounded path, and that path always marks the file
    // incomplete.
    if (file.size() <= kMaxBytes) {
        parse(DecodeText(file.readAll()));
        return;
    }
    m_complete = false;
    parse(DecodeText(readBounded(file)));
}

void TIniFile::parse(const QString& text)
{
    // Splitting on "\n" and chopping "\r" reads both LF and CRLF files.
    const QStringList lines = text.split(u'\n');
    Section* current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Without this, each reload and save would add a blank line, because save ends every line
        // with "\r\n".
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the newline that ends the last line
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            // Parsing stops at the limit and drops the rest of the file, which is why the file is
            // marked incomplete.
            if (m_sections.size() >= kMaxSections) {
                m_complete = false;
                break;
            }
            const qsizetype close = trimmed.indexOf(u']');
            // The name is the text between "[" and the first "]", trimmed: "[ Main ]" gives
            // "Main". With no "]" it is the rest of the line.
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            addToIndex(name, m_sections.size());
            m_sections.append(Section{name, {}});
            current = &m_sections.last();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        const bool comment = trimmed.startsWith(u';');
        // Lines before any section go to the preamble as they are. Inside a section, comments,
        // lines without "=" and lines with a blank key are kept raw under an empty key.
        if (current == nullptr) {
            m_preamble.append(line);
        } else if (eq < 0 || comment || line.left(eq).trimmed().isEmpty()) {
            current->entries.append(Entry{QString(), line});
        } else {
            // The value is everything after the first "=", untrimmed: "a = b = c" gives key "a"
            // and value " b = c". Reads trim it later through unquote.
            current->entries.append(Entry{line.left(eq).trimmed(), line.mid(eq + 1)});
        }
    }
}

const TIniFile::Section* TIniFile::findSection(const QString& name) const
{
    // A name asked for is trimmed and case folded, so "main " finds "[ Main ]".
    const auto found = m_index.constFind(indexKey(name.trimmed()));
    return found == m_index.constEnd() ? nullptr : &m_sections[*found];
}

void TIniFile::addToIndex(const QString& name, qsizetype section)
{
    // The first section of a name is the one found.
    const QString key = indexKey(name);
    // A later section with the same name stays in m_sections and is saved, but it is never found.
    if (!m_index.contains(key))
        m_index.insert(key, section);
}

void TIniFile::rebuildIndex()
{
    m_index.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        addToIndex(m_sections[i].name, i);
}

TIniFile::Section* TIniFile::findSection(const QString& name)
{
    // Shares the const look-up; the pointer points into the non-const m_sections.
    return const_cast<Section*>(static_cast<const TIniFile*>(this)->findSection(name));
}

const TIniFile::Entry* TIniFile::findEntry(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    // Linear scan of the section's entries, first match wins. Raw lines have an empty key and are
    // skipped, so they can never be found.
    const QString wanted = key.trimmed();
    for (const Entry& e : s->entries)
        if (!e.key.isEmpty() && sameName(e.key, wanted))
            return &e;
    return nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Entry* e = findEntry(section, key);
    return e ? unquote(e->value) : defaultValue;
}

// "$1F" and "0x1f" give 31, "-$10" gives -16, and anything else is read as decimal with an
// optional sign. On failure *value is left untouched.
bool TIniFile::ParseInteger(const QString& text, int* value)
{
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(u'$'))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(u"0x", Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else if (t.startsWith(u"-$"))
        v = -t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // The range is checked before narrowing: "3000000000" parses as a long long but is refused, so
    // ReadInteger keeps the default.
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *value = static_cast<int>(v);
    return true;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Entry* e = findEntry(section, key);
    int v = 0;
    if (e && ParseInteger(unquote(e->value), &v))
        return v;
    return defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Any nonzero integer is true. Text that is not an integer, such as "true", gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    const Entry* e = findEntry(section, key);
    if (!e)
        return defaultValue;
    bool ok = false;
    const double v = unquote(e->value).toDouble(&ok);
    return ok ? v : defaultValue;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // Reads the disk again first, so that the whole file is rewritten from its current content.
    Reload();
    if (!m_complete)
        return false;
    Section* s = findSection(section);
    if (!s) {
        // A new section goes at the end of the file under its trimmed name.
        addToIndex(section.trimmed(), m_sections.size());
        m_sections.append(Section{section.trimmed(), {}});
        s = &m_sections.last();
    }
    bool replaced = false;
    for (Entry& e : s->entries) {
        if (!e.key.isEmpty() && sameName(e.key, key.trimmed())) {
            // The file on disk already says so: rewriting it would only cost a flush
            // to disk, which start-up pays for every flag it clears.
            if (e.value == value)
                return true;
            // Stored as given, without quotes. Writing " x " therefore reads back as "x", because
            // unquote trims.
            e.value = value;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        // New keys go after the last key, ahead of trailing blank lines.
        qsizetype at = s->entries.size();
        // With entries [a=1, "; note", blank] only the blank line is passed over, so the new key
        // lands after the comment.
        while (at > 0 && s->entries[at - 1].key.isEmpty() && s->entries[at - 1].value.trimmed().isEmpty())
            --at;
        s->entries.insert(at, Entry{key.trimmed(), value});
    }
    return save();
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    return WriteString(section, key, QString::number(value, 'g', 15));
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    // A name is listed only where the index points, at its first section. Duplicates appear once,
    // spelled as at their first occurrence.
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (m_index.value(indexKey(m_sections[i].name), -1) == i)
            names.append(m_sections[i].name);
    return names;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    for (const auto& kv : ReadSectionValues(section))
        keys.append(kv.first);
    return keys;
}

QList<QPair<QString, QString>> TIniFile::ReadSectionValues(const QString& section) const
{
    QList<QPair<QString, QString>> values;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (!e.key.isEmpty())
                values.append({e.key, unquote(e.value)});
    return values;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return findEntry(section, key) != nullptr;
}

bool TIniFile::EraseSection(const QString& section)
{
    return EraseSections({section});
}

bool TIniFile::EraseSections(const QStringList& sections)
{
    Reload();
    if (!m_complete)
        return false;
    QSet<QString> wanted;
    for (const QString& section : sections)
        wanted.insert(indexKey(section.trimmed()));
    // Removes every section whose folded name is wanted, duplicates included. Positions shift, so
    // the index is rebuilt before anything looks up.
    m_sections.removeIf([&](const Section& s) { return wanted.contains(indexKey(s.name)); });
    rebuildIndex();
    return save();
}

bool TIniFile::DeleteKey(const QString& section, const QString& key)
{
    Reload();
    if (!m_complete)
        return false;
    if (Section* s = findSection(section))
        s->entries.removeIf([&](const Entry& e) { return !e.key.isEmpty() && sameName(e.key, key.trimmed()); });
    // Every entry with the key is removed from the first matching section. The file is saved even
    // when nothing was removed.
    return save();
}

bool TIniFile::save() const
{
    QString text;
    for (const QString& line : m_preamble)
        text += line + QStringLiteral("\r\n");
    for (const Section& s : m_sections) {
        text += u'[' + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries)
            text += (e.key.isEmpty() ? e.value : e.key + u'=' + e.value) + QStringLiteral("\r\n");
    }
    // QSaveFile replaces the file only on commit, so a write that fails leaves the old file whole.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace qlx
