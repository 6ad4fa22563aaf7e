// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLanguageTexts.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

#include "base/TextCodec.h"

namespace qlx {

namespace {

using TextMember = QString TLanguageTexts::*;

// Built once from the key list: keys in include order for LanguageTextKeys, and a hash from the
// exact key name to the member it names.
struct KeyTable {
    QStringList keys;
    QHash<QString, TextMember> members;
};

const KeyTable& keyTable()
{
    static const KeyTable table = [] {
        KeyTable t;
#define QLX_TEXT(key, chineseDefault)                                                                                  \
    t.keys.append(QStringLiteral(#key));                                                                               \
    t.members.insert(QStringLiteral(#key), &TLanguageTexts::key);
#include "uLanguageKeys.inc"
#undef QLX_TEXT
        return t;
    }();
    return table;
}

TLanguageTexts& globalTexts()
{
    static TLanguageTexts texts;
    return texts;
}

// Field sizes of the language table: longer values are cut as the table stores them.
constexpr int kMaxKeyLength = 50;
constexpr int kMaxTextLength = 255;

} // namespace

TLanguageTexts& LangTexts()
{
    return globalTexts();
}

namespace {

std::vector<TLanguageTextsListener>& listeners()
{
    static std::vector<TLanguageTextsListener> list;
    return list;
}

void TellListeners(const TLanguageTexts& texts)
{
    // Listeners are plain function pointers, called in the order they were added.
    for (TLanguageTextsListener listener : listeners())
        listener(texts);
}

} // namespace

void AddLanguageTextsListener(TLanguageTextsListener listener)
{
    if (std::find(listeners().begin(), listeners().end(), listener) == listeners().end())
        listeners().push_back(listener);
}

void ResetLanguageTexts()
{
    // Assigning a default-built struct restores every text to its built-in default before the
    // listeners hear of it.
    globalTexts() = TLanguageTexts{};
    TellListeners(globalTexts());
}

const QStringList& LanguageTextKeys()
{
    return keyTable().keys;
}

QString* LanguageTextByKey(TLanguageTexts& texts, const QString& key)
{
    const auto it = keyTable().members.constFind(key);
    // An unknown key, or a known key in other case, gives null.
    return it == keyTable().members.constEnd() ? nullptr : &(texts.*(it.value()));
}

void LoadLanguageTexts(const QString& appDir, int languageIndex)
{
    const QString path = appDir + QStringLiteral("Lang/Variables.lag");
    bool ok = false;
    const QString content = ReadTextFile(path, &ok);
    if (!ok)
        return;

    QString columnName;
    switch (languageIndex) {
    case 1:
        columnName = QStringLiteral("English");
        break;
    case 2:
        columnName = QStringLiteral("Russian");
        break;
    default:
        columnName = QStringLiteral("Chinese");
        break;
    }

    // Lines may end in CRLF; the "\r" is chopped so the last column compares and stores without
    // it.
    QStringList lines = content.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    const QStringList header = lines.isEmpty() ? QStringList() : lines.front().split(u'\t');
    int keyColumn = -1;
    int textColumn = -1;
    for (int i = 0; i < header.size(); ++i) {
        const QString name = header[i].trimmed();
        // Header names are trimmed and matched without case; for each, the first matching column
        // is used.
        if (name.compare(QStringLiteral("VarName"), Qt::CaseInsensitive) == 0 && keyColumn < 0)
            keyColumn = i;
        if (name.compare(columnName, Qt::CaseInsensitive) == 0 && textColumn < 0)
            textColumn = i;
    }

    // First record wins; keys compare without regard to case.
    QHash<QString, QString> byKey;
    // Without a VarName column or one for the language, nothing is collected and the loop below
    // leaves every text empty.
    if (keyColumn >= 0 && textColumn >= 0) {
        for (int i = 1; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            const QStringList fields = lines[i].split(u'\t');
            // Cut to 50 characters before trimming and lowercased, so "UOk" and "uok" count as one
            // key; a row short of the key column gives an empty key and is skipped.
            const QString key = fields.value(keyColumn).left(kMaxKeyLength).trimmed().toLower();
            if (key.isEmpty() || byKey.contains(key))
                continue;
            // Texts are cut to 255 characters but not trimmed; a row short of the text column
            // stores an empty text.
            byKey.insert(key, fields.value(textColumn).left(kMaxTextLength));
        }
    }

    TLanguageTexts& texts = LangTexts();
    for (const QString& key : LanguageTextKeys())
        *LanguageTextByKey(texts, key) = byKey.value(key.toLower());
    TellListeners(texts);
}

} // namespace qlx
