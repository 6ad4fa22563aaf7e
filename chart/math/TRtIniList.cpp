// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtIniList.h"

#include "RtMessages.h"

namespace qlx {

namespace {

QString Header(const QString& section)
{
    return QLatin1Char('[') + section + QLatin1Char(']');
}

// The key matches case-insensitively and must be followed directly by '=': "Width=5" matches the
// key width, but "Widths=5" and "Width =5" do not.
bool IsKeyLine(const QString& line, const QString& key)
{
    return line.size() > key.size() && line.startsWith(key, Qt::CaseInsensitive) &&
           line[key.size()] == QLatin1Char('=');
}

bool IsHeaderLine(const QString& line)
{
    return line.startsWith(QLatin1Char('['));
}

// The whole line is compared case-insensitively, so a header with spaces after the bracket is not
// found.
int FindHeader(const QStringList& strings, const QString& section)
{
    const QString header = Header(section);
    for (int i = 0; i < strings.size(); ++i)
        if (strings[i].compare(header, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void TRtIniList::SetText(const QString& text)
{
    // Empty text gives no lines rather than one empty line; a trailing CR is removed so that CRLF
    // text reads the same as LF text.
    m_lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    for (QString& line : m_lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    Changed();
}

void TRtIniList::Append(const QString& line)
{
    m_lines.append(line);
    Changed();
}

void TRtIniList::Insert(int i, const QString& line)
{
    m_lines.insert(i, line);
    Changed();
}

void TRtIniList::Delete(int i)
{
    m_lines.removeAt(i);
    Changed();
}

void TRtIniList::Replace(int i, const QString& line)
{
    m_lines[i] = line;
    Changed();
}

void TRtIniList::Clear()
{
    m_lines.clear();
    Changed();
}

int TRtIniList::IndexOf(const QString& text) const
{
    // The cache hit compares case-sensitively, while the search itself does not; misses are not
    // cached, so a missing line is searched for again on every call.
    if (m_cacheIndex >= 0 && text == m_cacheText)
        return m_cacheIndex;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].compare(text, Qt::CaseInsensitive) == 0) {
            m_cacheText = text;
            m_cacheIndex = i;
            return i;
        }
    return -1;
}

void TRtIniList::WriteString(const QString& section, const QString& key, const QString& value)
{
    m_modified = true;
    QString line = key + QLatin1Char('=') + value;
    // Everything from the first NUL character on is dropped, so "A=b" followed by NUL and "c" is
    // stored as "A=b".
    const int nul = line.indexOf(QChar(0));
    if (nul >= 0)
        line.truncate(nul);
    // Nothing else may break a line apart.
    if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
        return;

    const int h = IndexOf(Header(section));
    // A new section goes at the end, after an empty line that separates it from the section
    // before.
    if (h < 0) {
        Append(QString());
        Append(Header(section));
        Append(line);
        return;
    }
    // The section ends at its separator line, at the end of the text, or at the
    // next header when no separator came first: a key never lands in (or
    // replaces a key of) the section that follows.
    int i = h + 1;
    for (; i < m_lines.size(); ++i) {
        const QString& l = m_lines[i];
        if (IsKeyLine(l, key)) {
            Replace(i, line);
            return;
        }
        if (l.isEmpty() || IsHeaderLine(l))
            break;
    }
    // i is the separator line, the next header or the end, so the new key goes last in its own
    // section.
    Insert(i, line);
}

void TRtIniList::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TRtIniList::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRtIniList::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, FloatToIniText(value));
}

void TRtIniList::WriteFloats(const QString& section, const QString& key, int high, const TRtRealArray& values)
{
    // A high that lies past the array writes nothing; a high of -1 writes the key with an empty
    // value.
    if (high >= static_cast<int>(values.size()))
        return;
    QStringList parts;
    for (int i = 0; i <= high; ++i)
        parts << FloatToIniText(values[static_cast<size_t>(i)]);
    WriteString(section, key, parts.join(QLatin1Char(';')));
}

void TRtIniList::WritePoint(const QString& section, const QString& key, double x, double y)
{
    WriteString(section, key, FloatToIniText(x) + QLatin1Char(';') + FloatToIniText(y));
}

void TRtIniList::WriteComponent(const QString& section, const QString& key, const QObject* component)
{
    WriteString(section, key, ComponentPath(component));
}

void TRtIniList::EraseSection(const QString& section)
{
    m_modified = true;
    const int h = IndexOf(Header(section));
    if (h < 0)
        return;
    int end = h + 1;
    // The erase runs up to the next header, so blank lines at the end of the section go with it; a
    // blank line before the erased header stays.
    while (end < m_lines.size() && !IsHeaderLine(m_lines[end]))
        ++end;
    m_lines.remove(h, end - h);
    Changed();
}

bool IniReadString(const QStringList& strings, const QString& section, const QString& key, QString& value,
                   const QString& defaultValue)
{
    // The default is set first, so every false return leaves value holding it.
    value = defaultValue;
    const int h = FindHeader(strings, section);
    if (h < 0)
        return false;
    // Unlike WriteString, reading passes over empty lines and stops only at the next header.
    for (int i = h + 1; i < strings.size(); ++i) {
        const QString& line = strings[i];
        if (IsHeaderLine(line))
            break;
        if (IsKeyLine(line, key)) {
            // The value is everything after '=', spaces included.
            value = line.mid(key.size() + 1);
            return true;
        }
    }
    return false;
}

QString IniReadString(const QStringList& strings, const QString& section, const QString& key,
                      const QString& defaultValue)
{
    QString value;
    IniReadString(strings, section, key, value, defaultValue);
    return value;
}

int IniReadInteger(const QStringList& strings, const QString& section, const QString& key, int defaultValue)
{
    QString text = IniReadString(strings, section, key);
    if (text.isEmpty())
        return defaultValue;
    try {
        return ExtractInteger(text);
    } catch (const EConvertError&) {
        return defaultValue;
    }
}

bool IniReadBool(const QStringList& strings, const QString& section, const QString& key, bool defaultValue)
{
    const QString text = IniReadString(strings, section, key);
    if (text.isEmpty())
        return defaultValue;
    // Only "1" or "TRUE" in any case gives true; any other non-empty text gives false, not the
    // default.
    return text == QLatin1String("1") || text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

double IniReadFloat(const QStringList& strings, const QString& section, const QString& key, double defaultValue)
{
    QString text = IniReadString(strings, section, key);
    if (text.isEmpty())
        return defaultValue;
    try {
        return ExtractFloat(text);
    } catch (const EConvertError&) {
        return defaultValue;
    }
}

void IniReadFloats(const QStringList& strings, const QString& section, const QString& key, int high,
                   TRtRealArray& values)
{
    QString text;
    if (!IniReadString(strings, section, key, text) || text.isEmpty())
        return;
    // The values are collected apart and copied only at the end, so a conversion that raises
    // partway leaves values untouched.
    TRtRealArray read;
    for (int i = 0; i <= high; ++i)
        read.push_back(ExtractFloat(text));
    // values can grow but never shrink: entries past high keep what they held.
    if (values.size() < read.size())
        values.resize(read.size());
    std::copy(read.begin(), read.end(), values.begin());
}

void IniReadPoint(const QStringList& strings, const QString& section, const QString& key, double& x, double& y)
{
    QString text;
    if (!IniReadString(strings, section, key, text) || text.isEmpty())
        return;
    // Both coordinates are read before either is stored, so a failure on y leaves x unchanged too.
    const double rx = ExtractFloat(text);
    const double ry = ExtractFloat(text);
    x = rx;
    y = ry;
}

} // namespace qlx
