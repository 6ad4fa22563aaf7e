// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The form translation sources of QLX (<folder>/translations/qlx_<lang>.ts) and of
// Siphon (readout/translations/readData_<lang>.ts): every entry translated, none left
// over from texts the code no longer has, and none missing for a text the code shows.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "tests/support/TestSupport.h"

namespace {

struct TsEntry {
    QString context;
    QString source;
    QString comment;
    QString translation;
    QString type; // "", "unfinished", "obsolete", "vanished"
};

// Reads one .ts file into a flat list of messages, each tagged with the context whose name came
// last before it. If the file cannot be opened, error is set and nothing is returned. If the XML
// breaks, error is set but the entries read before the break are still returned. error must point
// to a string.
QList<TsEntry> readTs(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return {};
    }
    QList<TsEntry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    TsEntry entry;
    bool inMessage = false;
    // Tracks position with a single flag rather than a stack: inMessage is set at a message's
    // start and cleared at its end, and the child elements are only recognised while it is set.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            // A name outside any message is the context's name; it carries over to every message
            // after it until the next context names itself.
            if (name == QLatin1String("name") && !inMessage) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                inMessage = true;
                // Each message starts from a blank entry, so a comment or translation of the
                // previous message never leaks into one that lacks them.
                entry = TsEntry{context, {}, {}, {}, {}};
            } else if (inMessage && name == QLatin1String("source")) {
                entry.source = xml.readElementText();
            } else if (inMessage && name == QLatin1String("comment")) {
                entry.comment = xml.readElementText();
            } else if (inMessage && name == QLatin1String("translation")) {
                // The type attribute must be read before readElementText, which moves the reader
                // past the element's start and its attributes.
                entry.type = xml.attributes().value(QLatin1String("type")).toString();
                // IncludeChildElements gathers the text of child elements too. Without it, a
                // translation made of numerus forms would stop the reader with an error.
                entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            inMessage = false;
            entries.append(entry);
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return entries;
}

// Every translation source in the tree: a top folder's translations/ folder.
QStringList allTsFiles()
{
    QStringList files;
    const QDir root(qlxtest::sourceDir());
    // Looks only one level down, at each top folder's own translations folder. A folder without
    // one gives an empty list and adds nothing.
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Build trees are skipped so their copies of the sources are not counted twice.
        if (folder.startsWith(QLatin1String("build")))
            continue;
        const QDir translations(root.filePath(folder + QStringLiteral("/translations")));
        for (const QString& ts : translations.entryList({QStringLiteral("*.ts")}, QDir::Files))
            files.append(translations.filePath(ts));
    }
    return files;
}

// Identifies a message across languages by context, source and comment, leaving out the
// translation. For example, context TfMain, source Open and comment menu give "TfMain / Open
// [menu]"; without a comment it is "TfMain / Open".
QString entryName(const TsEntry& e)
{
    return e.context + QStringLiteral(" / ") + e.source +
           (e.comment.isEmpty() ? QString() : QStringLiteral(" [") + e.comment + u']');
}

QString findLupdate()
{
    // Tries Qt's own binaries folder first, then the search path under two names, then a fixed
    // system path. An empty result means none was found.
    const QString qtBin = QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/lupdate");
    if (QFileInfo(qtBin).isExecutable())
        return qtBin;
    for (const char* name : {"lupdate", "lupdate-qt6"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    const QString debian = QStringLiteral("/usr/lib/qt6/bin/lupdate");
    return QFileInfo(debian).isExecutable() ? debian : QString();
}

} // namespace

TEST(TranslationSources, QlxAndSiphonHaveTheirSources)
{
    const QStringList files = allTsFiles();
    for (const char* expected : {"/ui/translations/qlx_en.ts", "/ui/translations/qlx_ru.ts",
                                 "/readout/translations/readData_en.ts", "/readout/translations/readData_ru.ts"}) {
        EXPECT_TRUE(files.contains(qlxtest::sourceDir() + QString::fromLatin1(expected))) << expected;
    }
}

TEST(TranslationSources, EveryEntryIsFinishedAndNoneIsObsolete)
{
    const QStringList files = allTsFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        const QList<TsEntry> entries = readTs(path, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_FALSE(entries.isEmpty());
        QStringList unfinished, obsolete, empty;
        // The three kinds exclude one another, checked in order: an unfinished entry with an empty
        // text is listed only as unfinished.
        for (const TsEntry& e : entries) {
            if (e.type == QLatin1String("unfinished"))
                unfinished.append(entryName(e));
            else if (e.type == QLatin1String("obsolete") || e.type == QLatin1String("vanished"))
                obsolete.append(entryName(e));
            else if (e.translation.trimmed().isEmpty())
                empty.append(entryName(e));
        }
        EXPECT_EQ(unfinished.size(), 0) << "unfinished:\n" << unfinished.join(u'\n').toStdString();
        EXPECT_EQ(obsolete.size(), 0) << "obsolete:\n" << obsolete.join(u'\n').toStdString();
        EXPECT_EQ(empty.size(), 0) << "empty:\n" << empty.join(u'\n').toStdString();
    }
}

TEST(TranslationSources, EachLanguageTranslatesTheSameTexts)
{
    QHash<QString, QSet<QString>> byBase; // folder + base name -> entries of the first language seen
    for (const QString& path : allTsFiles()) {
        const QFileInfo info(path);
        // Drops the last underscore part of the base name. For example,
        // ".../ui/translations/qlx_ru.ts" gives the key ".../ui/translations/qlx", shared with
        // qlx_en.ts in the same folder.
        const QString base = info.absolutePath() + u'/' + info.completeBaseName().section(u'_', 0, -2);
        QString error;
        QSet<QString> names;
        for (const TsEntry& e : readTs(path, &error))
            names.insert(entryName(e));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The first language file of a base becomes the reference, and every later one is compared
        // with it alone.
        if (!byBase.contains(base)) {
            byBase.insert(base, names);
            continue;
        }
        const QSet<QString>& first = byBase[base];
        // Both differences are taken, so a text missing from either side is reported.
        QStringList onlyHere = QSet<QString>(names).subtract(first).values();
        QStringList onlyThere = QSet<QString>(first).subtract(names).values();
        EXPECT_TRUE(onlyHere.isEmpty() && onlyThere.isEmpty())
            << path.toStdString() << "\nonly here:\n"
            << onlyHere.join(u'\n').toStdString() << "\nmissing here:\n"
            << onlyThere.join(u'\n').toStdString();
    }
}

// A text added to the code without refreshing the sources, or removed from it, shows
// up as an unfinished or a vanished entry when lupdate reads the code again.
TEST(TranslationSources, SourcesHoldExactlyTheTextsOfTheCode)
{
    const QString lupdate = findLupdate();
    // Missing lupdate fails the test instead of skipping it.
    ASSERT_FALSE(lupdate.isEmpty()) << "lupdate (qt6-l10n-tools) is needed to check the translation sources";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (const QString& path : allTsFiles()) {
        SCOPED_TRACE(path.toStdString());
        // Two levels up from the file is the top folder whose code lupdate scans, for example
        // <source>/ui.
        const QString folder = QFileInfo(QFileInfo(path).absolutePath()).absolutePath();
        // The copy is prefixed with its folder's name, so equally named files of two folders get
        // distinct names in the shared temporary folder. lupdate then rewrites the copy, never the
        // source.
        const QString copy = tmp.filePath(QFileInfo(folder).fileName() + u'_' + QFileInfo(path).fileName());
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(path, copy));
        // Makes sure lupdate can write the copy even if the source file was read-only.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        // With no locations and no ui line numbers, only the messages themselves can change, and
        // only .cpp, .h and .ui files are scanned.
        run.start(lupdate, {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                            QStringLiteral("-no-ui-lines"), QStringLiteral("-extensions"), QStringLiteral("cpp,h,ui"),
                            folder, QStringLiteral("-ts"), copy});
        ASSERT_TRUE(run.waitForFinished(120000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
        QString error;
        QStringList added, gone;
        // After lupdate, a text newly found in the code appears as unfinished, and a text no
        // longer in the code appears as vanished or obsolete.
        for (const TsEntry& e : readTs(copy, &error)) {
            if (e.type == QLatin1String("unfinished"))
                added.append(entryName(e));
            else if (e.type == QLatin1String("vanished") || e.type == QLatin1String("obsolete"))
                gone.append(entryName(e));
        }
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(added.isEmpty()) << "texts of the code without a translation (run tools/update-translations.sh):\n"
                                     << added.join(u'\n').toStdString();
        EXPECT_TRUE(gone.isEmpty())
            << "translations of texts the code no longer has (run tools/update-translations.sh):\n"
            << gone.join(u'\n').toStdString();
    }
}
