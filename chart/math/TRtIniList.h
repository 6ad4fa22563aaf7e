// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtHelpers.h"

#include <QStringList>

namespace qlx {

// Settings and results of chart objects as ini-style text kept in memory: a
// section is a "[Name]" header followed by "Key=Value" lines, and sections the
// engine writes are separated by one empty line. Never goes to disk.
class TRtIniList {
public:
    const QStringList& Lines() const { return m_lines; }
    int Count() const { return static_cast<int>(m_lines.size()); }
    const QString& operator[](int i) const { return m_lines[i]; }
    void SetText(const QString& text);
    QString Text() const { return m_lines.join(QLatin1Char('\n')); }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Plain line edits; each drops the look-up cache.
    void Append(const QString& line);
    void Insert(int i, const QString& line);
    void Delete(int i);
    void Replace(int i, const QString& line);
    void Clear();

    // Case-insensitive search for a whole line; the last hit is remembered.
    int IndexOf(const QString& text) const;

    // Writers never raise: on any failure the text stays as it was.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);
    // values[0..high], joined by ";".
    void WriteFloats(const QString& section, const QString& key, int high, const TRtRealArray& values);
    void WritePoint(const QString& section, const QString& key, double x, double y);
    // The dotted path of owner names; empty for none.
    void WriteComponent(const QString& section, const QString& key, const QObject* component);
    void EraseSection(const QString& section);

private:
    void Changed()
    {
        m_cacheIndex = -1;
        m_cacheText.clear();
    }

    QStringList m_lines;
    bool m_modified = false;
    mutable QString m_cacheText;
    mutable int m_cacheIndex = -1;
};

// Readers work on any list of lines. A missing header, key or empty value gives
// the default.
bool IniReadString(const QStringList& strings, const QString& section, const QString& key, QString& value,
                   const QString& defaultValue = QString());
QString IniReadString(const QStringList& strings, const QString& section, const QString& key,
                      const QString& defaultValue = QString());
int IniReadInteger(const QStringList& strings, const QString& section, const QString& key, int defaultValue);
bool IniReadBool(const QStringList& strings, const QString& section, const QString& key, bool defaultValue);
double IniReadFloat(const QStringList& strings, const QString& section, const QString& key, double defaultValue);
// values[0..high] read in turn; a missing key changes nothing, a malformed value
// raises EConvertError.
void IniReadFloats(const QStringList& strings, const QString& section, const QString& key, int high,
                   TRtRealArray& values);
void IniReadPoint(const QStringList& strings, const QString& section, const QString& key, double& x, double& y);

} // namespace qlx
