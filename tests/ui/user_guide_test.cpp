// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The user guide: the help menu's item opens the guide of the interface language in
// the program's own help window, which moves between pages and back; the pages of
// every language are the same pages, link and picture only what is there (the
// pictures are taken afresh from the program here) and quote button and menu names
// the program shows in that language.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QXmlStreamReader>

#include <map>

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/workbook/TWorkBook.h"
#include "tests/support/TestSupport.h"
#include "ui/TdmLanguages.h"
#include "ui/TfMain.h"
#include "ui/exp/TfMainExp.h"
#include "ui/help/TUserGuideWindow.h"
#include "widgets/TScriptedSeams.h"

using namespace qlx;
using namespace qlxtest;

namespace {

// Listed in name order, because the test of the guide's folders compares them with a folder
// listing sorted by name.
const QStringList kCodes = {QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("zh")};

// The guide as kept in the source tree, as opposed to the copy beside the program that
// programGuide names and the help window opens.
QString guideSource()
{
    return sourceDir() + QStringLiteral("/resources/guide");
}

QString programGuide()
{
    return binDir() + QStringLiteral("/guide");
}

QStringList pagesOf(const QString& folder)
{
    // Sorted by name, so two folders' lists are equal only when they hold the same pages.
    QStringList pages = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    return pages;
}

QString htmlText(QString text)
{
    // &amp; is undone last, so "&amp;lt;" gives "&lt;" and not "<". simplified then folds line
    // breaks and runs of spaces, so a name wrapped across lines in the page still matches.
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.simplified();
}

QString pageTitle(const QString& path)
{
    // Takes the first title only; a page without one gives an empty string.
    const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return htmlText(title.match(QString::fromUtf8(ReadFile(path))).captured(1));
}

// Every value of one attribute of one kind of tag in a page (the "src" of each <img>,
// the "href" of each <a> or <link>).
QStringList references(const QString& page, const QString& tag, const QString& attribute)
{
    // Only double-quoted values are found. For example, tag img and attribute src on <img
    // class="x" src="img/a.png"> give "img/a.png".
    const QRegularExpression re(QStringLiteral("<%1\\b[^>]*\\b%2=\"([^\"]*)\"").arg(tag, attribute));
    QStringList found;
    for (auto it = re.globalMatch(QString::fromUtf8(ReadFile(page))); it.hasNext();)
        found.append(it.next().captured(1));
    return found;
}

// The texts the program shows in a language: the form translations of every folder,
// the language table, and (for Chinese, the language the forms are written in) the
// texts written in the code.
QSet<QString> programTexts(const QString& code)
{
    // Collected into one set for the language, so the same text from several sources counts once.
    QSet<QString> texts;
    // As shown: a single "&" marks the key letter and is not drawn, "&&" is one "&".
    const auto add = [&texts](const QString& text) {
        QString t = text.simplified();
        // A Chinese text's key letter stands after it, "保存(&S)": the guide names it without.
        static const QRegularExpression chineseKey(QStringLiteral("\\(&[^&)]\\)$"));
        t.remove(chineseKey);
        t.replace(QStringLiteral("&&"), QString(QChar(0xE000)));
        t.remove(u'&');
        t.replace(QChar(0xE000), u'&');
        if (!t.isEmpty())
            texts.insert(t);
    };
    QDirIterator ts(sourceDir(), {QStringLiteral("*.ts")}, QDir::Files, QDirIterator::Subdirectories);
    while (ts.hasNext()) {
        const QString path = ts.next();
        // Skips .ts files that are not in a translations folder, and those under a build folder.
        if (!path.contains(QLatin1String("/translations/")) || path.contains(QLatin1String("/build")))
            continue;
        // For Chinese every language's file is read, since each holds the Chinese forms as its
        // sources. Other languages read only their own file.
        const bool ofLanguage = path.endsWith(u'_' + code + QStringLiteral(".ts"));
        if (code != QLatin1String("zh") && !ofLanguage)
            continue;
        QXmlStreamReader xml(ReadFile(path));
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const bool source = xml.name() == QLatin1String("source");
            const bool translation = xml.name() == QLatin1String("translation");
            if ((code == QLatin1String("zh") && source) || (code != QLatin1String("zh") && translation))
                add(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    // The language table is tab-separated, with English in column 1, Chinese in 2 and Russian in
    // 3. Lines with too few fields are skipped.
    const int column = code == QLatin1String("en") ? 1 : code == QLatin1String("zh") ? 2 : 3;
    for (const QString& line :
         QString::fromUtf8(ReadFile(sourceDir() + QStringLiteral("/resources/Lang/Variables.lag"))).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() > column)
            add(fields[column]);
    }
    if (code == QLatin1String("zh")) {
        // Matches double-quoted literals without quotes or backslashes inside; a literal with an
        // escape is not taken. Every such literal counts, not only those shown on screen.
        const QRegularExpression literal(QStringLiteral("\"([^\"\\\\]*)\""));
        for (const char* folder : {"chart", "chartview", "ui", "widgets", "readout"}) {
            QDirIterator cpp(sourceDir() + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp")}, QDir::Files,
                             QDirIterator::Subdirectories);
            while (cpp.hasNext())
                for (auto it = literal.globalMatch(QString::fromUtf8(ReadFile(cpp.next()))); it.hasNext();)
                    add(it.next().captured(1));
        }
    }
    return texts;
}

// A name the guide quotes is a text the program shows, or the words before the colon
// of a longer one (a tool's hint names the tool first).
bool shows(const QSet<QString>& texts, const QString& name)
{
    // An exact match is tried first, then a text that starts with the name and a full-width or
    // ASCII colon. For example, the name "Zoom" is shown by "Zoom: enlarge the chart".
    if (texts.contains(name))
        return true;
    for (const QString& text : texts)
        for (const QString& colon : {QStringLiteral("\uff1a"), QStringLiteral(": ")})
            if (text.startsWith(name + colon))
                return true;
    return false;
}

TEST(UserGuidePages, EveryLanguageHasTheSamePages)
{
    // The language folders must be exactly kCodes, so an extra or missing language fails the test.
    const QStringList codes = QDir(guideSource()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(codes, kCodes);
    // The Chinese pages are the reference that every language is compared with, the Chinese ones
    // included.
    const QStringList pages = pagesOf(guideSource() + QStringLiteral("/zh"));
    EXPECT_TRUE(pages.contains(QStringLiteral("index.html")));
    for (const QString& code : kCodes) {
        // Pictures are compared in order of appearance on each page, so reordering them also
        // fails.
        EXPECT_EQ(pagesOf(guideSource() + u'/' + code), pages) << code.toStdString();
        for (const QString& page : pages)
            EXPECT_EQ(
                references(guideSource() + u'/' + code + u'/' + page, QStringLiteral("img"), QStringLiteral("src")),
                references(guideSource() + QStringLiteral("/zh/") + page, QStringLiteral("img"), QStringLiteral("src")))
                << code.toStdString() << '/' << page.toStdString() << " shows other pictures than the Chinese page";
    }
}

TEST(UserGuidePages, NamesQuotedAreTheProgramsOwnTexts)
{
    // Only spans holding plain text are matched; markup inside a span stops the match.
    const QRegularExpression quoted(QStringLiteral("<span class=\"ui\">([^<]*)</span>"));
    for (const QString& code : kCodes) {
        const QSet<QString> texts = programTexts(code);
        // A near-empty set, such as one read from a wrong folder, would make every quoted name
        // unknown. This stops early with the language named instead.
        ASSERT_GT(texts.size(), 100) << code.toStdString();
        QStringList unknown;
        for (const QString& page : pagesOf(guideSource() + u'/' + code)) {
            int names = 0;
            const QString html = QString::fromUtf8(ReadFile(guideSource() + u'/' + code + u'/' + page));
            // The loop's own increment counts every quoted name, known or not.
            for (auto it = quoted.globalMatch(html); it.hasNext(); ++names) {
                const QString name = htmlText(it.next().captured(1));
                if (!shows(texts, name))
                    unknown.append(page + QStringLiteral(": ") + name);
            }
            EXPECT_GT(names, 0) << code.toStdString() << '/' << page.toStdString() << " names nothing of the program";
        }
        EXPECT_TRUE(unknown.isEmpty()) << code.toStdString() << " quotes names the program does not show:\n"
                                       << unknown.join(u'\n').toStdString();
    }
}

// The pictures are taken from the program into the program folder, then every page of
// every language finds each of its pictures and the pages it links to.
TEST(UserGuidePages, PicturesAreTakenFromTheProgramAndEveryReferenceResolves)
{
    for (const QString& code : kCodes) {
        const QString img = programGuide() + u'/' + code + QStringLiteral("/img");
        // Old pictures are removed first, so a picture left from an earlier run cannot pass the
        // checks below.
        QDir(img).removeRecursively();
        QProcess shots;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the picture program draw its windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        shots.setProcessEnvironment(env);
        shots.start(QStringLiteral(QLX_GUIDE_SHOTS), {binDir(), code, img});
        ASSERT_TRUE(shots.waitForFinished(240000)) << code.toStdString();
        EXPECT_EQ(shots.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(shots.exitCode(), 0) << code.toStdString() << ": " << shots.readAllStandardError().toStdString();
    }

    // Checks begin only after every language's pictures have been taken.
    for (const QString& code : kCodes) {
        const QString folder = programGuide() + u'/' + code;
        const QStringList pages = pagesOf(folder);
        // The pages the program opens must be the same set as the sources' pages.
        ASSERT_EQ(pages, pagesOf(guideSource() + u'/' + code)) << "the program folder's pages are the sources'";
        for (const QString& page : pages) {
            const QString path = folder + u'/' + page;
            const std::string where = code.toStdString() + '/' + page.toStdString();
            for (const QString& src : references(path, QStringLiteral("img"), QStringLiteral("src"))) {
                const QImage picture(QDir(folder).filePath(src));
                // A null image means the file is missing or unreadable.
                ASSERT_FALSE(picture.isNull()) << where << ": " << src.toStdString();
                EXPECT_LE(picture.width(), 1024) << where << ": " << src.toStdString();
                EXPECT_LE(picture.height(), 768) << where << ": " << src.toStdString();
            }
            QStringList links = references(path, QStringLiteral("a"), QStringLiteral("href"));
            links += references(path, QStringLiteral("link"), QStringLiteral("href"));
            for (const QString& href : std::as_const(links)) {
                const QUrl url(href);
                // Any scheme, such as http or mailto, fails, so every link stays inside the
                // guide's folder.
                EXPECT_TRUE(url.scheme().isEmpty()) << where << ": the guide stays offline: " << href.toStdString();
                // A link with only a fragment has an empty path and is not checked as a file.
                // Otherwise the path, without query or fragment, is resolved against the
                // language's folder.
                if (!url.path().isEmpty()) {
                    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(url.path())).isFile())
                        << where << ": " << href.toStdString();
                }
            }
        }
        // The windows are pictured as they stand on a 1024 x 768 screen.
        for (const char* window : {"main", "lesson-run", "report"})
            EXPECT_EQ(QImage(folder + QStringLiteral("/img/%1.png").arg(QLatin1String(window))).size(),
                      QSize(1024, 768))
                << code.toStdString() << ' ' << window;
    }
}

struct GuideLanguage {
    int index; // the settings' language index
    const char* code;
    const char* itemText;
    friend void PrintTo(const GuideLanguage& l, std::ostream* os) { *os << l.code; }
};

// The start window over the program folder in one language, with no device link.
class UserGuideMenu : public ::testing::TestWithParam<GuideLanguage> {
protected:
    void SetUp() override
    {
        // setup.ini makes the wanted language active before the settings are read. The program
        // folder is binDir, so the built guide is the one found.
        ASSERT_TRUE(data.isValid());
        WriteFile(data.filePath(QStringLiteral("setup.ini")),
                  QStringLiteral("[Config]\nInterface=1\nSkin=1\n[Language]\nActive=%1\nName=Chinese|English|Russian\n"
                                 "Direct=CHS|ENG|RUS\n")
                      .arg(GetParam().index)
                      .toUtf8());
        InitGlobalPaths(binDir(), data.path());
        ReadSettings();
        // Confirms that the settings really picked the language index, before the rest of the test
        // relies on it.
        ASSERT_EQ(Globals().LanguageIndex, GetParam().index);
        languages = std::make_unique<TdmLanguages>();
        languages->SetActiveLanguage(TdmLanguages::DispatcherLanguage(GetParam().index));
        // Workbooks are made without default acquisition, so opening the main window starts no
        // device link.
        TfMainExp::SetWorkBookSetupFactory([] {
            TWorkBookSetup setup;
            setup.DefaultAcquisition = false;
            return setup;
        });
    }
    void TearDown() override
    {
        // The main window goes before the language module, and both go before the workbook factory
        // and the global paths are released.
        main.reset();
        languages.reset();
        TfMainExp::SetWorkBookSetupFactory({});
        ReleaseGlobalPaths();
    }

    QAction* guideItem()
    {
        // Makes and shows a fresh main window on each call; the action is found by object name in
        // its help menu. nullptr means the menu has no guide item.
        main = std::make_unique<TfMain>();
        main->show();
        for (QAction* a : main->mHelp->actions())
            if (a->objectName() == QLatin1String("actGuide"))
                return a;
        return nullptr;
    }

    // Members are built in order and destroyed in reverse, so scope, sink and seams outlive the
    // data folder and both windows.
    TGlobalsScope scope;
    TRecordingMessageSink sink{false};
    TScriptedSeams seams;
    QTemporaryDir data;
    std::unique_ptr<TdmLanguages> languages;
    std::unique_ptr<TfMain> main;
};

TEST_P(UserGuideMenu, HelpMenuOpensTheGuideOfTheInterfaceLanguage)
{
    const QString startPage =
        QDir(programGuide()).absoluteFilePath(QString::fromLatin1(GetParam().code) + QStringLiteral("/index.html"));
    ASSERT_TRUE(QFileInfo::exists(startPage));
    QAction* item = guideItem();
    ASSERT_TRUE(item);
    // The item's text carries the key-letter marker of each language; the Chinese text has none.
    EXPECT_EQ(item->text(), QString::fromUtf8(GetParam().itemText));
    // Before the about box.
    EXPECT_EQ(main->mHelp->actions().indexOf(item), 0);

    item->trigger();
    auto* guide = main->findChild<TUserGuideWindow*>();
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->isVisible());
    // Opening the guide shows no message.
    EXPECT_TRUE(sink.shown.isEmpty());
    QTextBrowser* browser = guide->Browser();
    EXPECT_EQ(browser->source().toLocalFile(), startPage);
    EXPECT_EQ(browser->documentTitle(), pageTitle(startPage));
    // The window title is the item's text with the key marker removed.
    EXPECT_EQ(guide->windowTitle(), QString(item->text()).remove(u'&'));
    const QRect screen = guide->screen()->availableGeometry();
    EXPECT_LE(guide->frameGeometry().width(), screen.width());
    EXPECT_LE(guide->frameGeometry().height(), screen.height());

    // A link to another page, back, forward and the contents page.
    EXPECT_FALSE(guide->BackButton()->isEnabled());
    // Emitting anchorClicked stands for a click on a relative link, resolved against the page
    // shown.
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("chart.html")));
    const QString chart = QFileInfo(startPage).dir().filePath(QStringLiteral("chart.html"));
    EXPECT_EQ(browser->source().toLocalFile(), chart);
    EXPECT_EQ(browser->documentTitle(), pageTitle(chart));
    ASSERT_TRUE(guide->BackButton()->isEnabled());
    guide->BackButton()->click();
    EXPECT_EQ(browser->source().toLocalFile(), startPage);
    ASSERT_TRUE(guide->ForwardButton()->isEnabled());
    guide->ForwardButton()->click();
    EXPECT_EQ(browser->source().toLocalFile(), chart);
    guide->HomeButton()->click();
    EXPECT_EQ(browser->source().toLocalFile(), startPage);

    // Asked again, the same window comes forward.
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("report.html")));
    // Triggered again while report.html is shown, the window keeps that page instead of returning
    // to the start page.
    item->trigger();
    EXPECT_EQ(main->findChildren<TUserGuideWindow*>().size(), 1);
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(QStringLiteral("/report.html")));
}

// Indexes 0, 1 and 2 follow the order Chinese, English, Russian written in setup.ini by SetUp.
INSTANTIATE_TEST_SUITE_P(Languages, UserGuideMenu,
                         ::testing::Values(GuideLanguage{0, "zh", "用户指南"}, GuideLanguage{1, "en", "&User guide"},
                                           GuideLanguage{2, "ru", "&Руководство пользователя"}),
                         [](const auto& info) { return std::string(info.param.code); });

TEST(UserGuideMissing, AProgramFolderWithoutTheGuideSaysSoAndOpensNothing)
{
    TGlobalsScope scope;
    TRecordingMessageSink sink{false};
    TScriptedSeams seams;
    // An empty temporary program folder holds no guide.
    QTemporaryDir app;
    QTemporaryDir data;
    ASSERT_TRUE(app.isValid() && data.isValid());
    // Active=1 selects English, so the expected path ends in guide/en/index.html.
    WriteFile(data.filePath(QStringLiteral("setup.ini")), "[Config]\nInterface=1\n[Language]\nActive=1\n");
    InitGlobalPaths(app.path(), data.path());
    ReadSettings();
    TfMainExp::SetWorkBookSetupFactory([] {
        TWorkBookSetup setup;
        setup.DefaultAcquisition = false;
        return setup;
    });
    {
        // Scoped so the window is destroyed before the factory is reset and the paths are
        // released.
        TfMain main;
        main.actGuide->trigger();
        EXPECT_EQ(main.findChild<TUserGuideWindow*>(), nullptr);
        ASSERT_EQ(sink.shown.size(), 1);
        EXPECT_EQ(sink.shown[0].kind, TMsgKind::Error);
        // The message is the text for a missing guide, followed by the start page's path in native
        // separators.
        EXPECT_EQ(sink.shown[0].text,
                  LangTexts().frmMain_NoUserGuide +
                      QDir::toNativeSeparators(app.path() + QStringLiteral("/guide/en/index.html")));
    }
    TfMainExp::SetWorkBookSetupFactory({});
    ReleaseGlobalPaths();
}

} // namespace
