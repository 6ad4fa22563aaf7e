// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The guide's table of the experiment window's keys names, for each key, the buttons
// the window presses with it, in recording and in replay, in every language: a key
// moved in the window and not in the guide (or the other way round) is found here.

#include <QKeySequence>
#include <QRegularExpression>

#include <map>
#include <ostream>

#include "ExpLanguageFixture.h"

namespace {

using namespace qlx;
using namespace qlxtest;

// Key name -> the names shown for it, sorted (F7 names two buttons).
using KeyTable = std::map<QString, QStringList>;

QString shownText(QString text)
{
    text.replace(QStringLiteral("&&"), QString(QChar(0xE000)));
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(u'&');
    text.replace(QChar(0xE000), u'&');
    return text.simplified();
}

// The rows of the page's key table: "<tr><td><b>F1</b></td><td>recording</td><td>replay</td></tr>".
std::pair<KeyTable, KeyTable> guideTable(const QString& code)
{
    const QString html = QString::fromUtf8(
        ReadFile(sourceDir() + QStringLiteral("/resources/guide/") + code + QStringLiteral("/access.html")));
    const QRegularExpression row(QStringLiteral("<tr><td><b>(F\\d+)</b></td><td>(.*?)</td><td>(.*?)</td></tr>"));
    const QRegularExpression name(QStringLiteral("<span class=\"ui\">([^<]*)</span>"));
    const auto names = [&name](const QString& cell) {
        QStringList found;
        for (auto it = name.globalMatch(cell); it.hasNext();)
            found.append(it.next().captured(1).simplified());
        found.sort();
        return found;
    };
    KeyTable recording;
    KeyTable replay;
    for (auto it = row.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (const QStringList r = names(m.captured(2)); !r.isEmpty())
            recording[m.captured(1)] = r;
        if (const QStringList r = names(m.captured(3)); !r.isEmpty())
            replay[m.captured(1)] = r;
    }
    return {recording, replay};
}

QString describe(const KeyTable& table)
{
    QStringList lines;
    for (const auto& [key, names] : table)
        lines.append(key + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

struct GuideKeysCase {
    int language;
    const char* code;
    friend void PrintTo(const GuideKeysCase& c, std::ostream* os) { *os << c.code; }
};

class GuideKeys : public ExpLanguageTest, public ::testing::WithParamInterface<GuideKeysCase> {
protected:
    KeyTable windowTable(bool replay)
    {
        KeyTable table;
        for (const TfMainExp::TFunctionKey& k : window->FunctionKeys(replay))
            table[QKeySequence(k.Key).toString(QKeySequence::PortableText)].append(shownText(k.Button->text()));
        for (auto& [key, names] : table)
            names.sort();
        return table;
    }
};

TEST_P(GuideKeys, TheGuidesKeyTableNamesTheButtonsTheKeysPress)
{
    ASSERT_NO_FATAL_FAILURE(openInLanguage(GetParam().language, {"--sensor", "1:2"}));
    const auto [recording, replay] = guideTable(QString::fromLatin1(GetParam().code));
    ASSERT_FALSE(recording.empty()) << "no key table in the guide";
    EXPECT_EQ(describe(recording).toStdString(), describe(windowTable(false)).toStdString()) << "recording";
    EXPECT_EQ(describe(replay).toStdString(), describe(windowTable(true)).toStdString()) << "replay";
}

INSTANTIATE_TEST_SUITE_P(Languages, GuideKeys,
                         ::testing::Values(GuideKeysCase{0, "zh"}, GuideKeysCase{1, "en"}, GuideKeysCase{2, "ru"}),
                         [](const auto& info) { return std::string(info.param.code); });

} // namespace
