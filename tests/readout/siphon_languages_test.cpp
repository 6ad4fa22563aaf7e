// Siphon's window and its folder dialog in Chinese, English and Russian on a
// 1024 x 768 screen: in English and Russian no text is left in Chinese, and in every
// language no text is cut or wider than its control.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "FakeCollector.h"
#include "TFMain.h"
#include "TestSupport.h"
#include "WidgetTextAudit.h"
#include "uGlobal.h"
#include "uLanguageConst.h"
#include "uMsgBox.h"

namespace {

using namespace qlx;
using namespace qlxtest;

struct Language {
    int index; // 0 Chinese, 1 English, 2 Russian
    const char* name;
    friend void PrintTo(const Language& l, std::ostream* os) { *os << l.name; }
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class SiphonLanguages : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override
    {
        const QString bin = binDir();
        for (const char* file : {"Lang/Variables.lag", "Lang/readData.sib", "Lang/readData_en.qm", "Lang/readData_ru.qm"})
            if (!QFileInfo::exists(bin + "/" + file))
                GTEST_SKIP() << "needs " << file << " in " << bin.toStdString();
        ResetLanguageTexts();
        ASSERT_TRUE(tmp.isValid());
        InitGlobalPaths(bin, tmp.filePath(QStringLiteral("data")));
        WriteFile(Globals().SetupIniPath(),
                  QStringLiteral("[Config]\r\nInterface=1\r\n[Language]\r\nActive=%1\r\n").arg(GetParam().index).toUtf8());
    }
    void TearDown() override { ResetLanguageTexts(); }

    void audit(QWidget* window, const QString& where, const WidgetTextAuditOptions& given = {})
    {
        settle();
        WidgetTextAuditOptions options = given;
        options.checkChinese = GetParam().index != 0;
        const QList<WidgetTextFinding> findings = AuditWidgetTexts(window, options);
        if (const QString shots = qEnvironmentVariable("QLX_WINDOW_SHOTS"); !shots.isEmpty()) {
            QString name = QStringLiteral("siphon-") + QString::fromLatin1(GetParam().name) + u'-' + where;
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
            window->grab().save(shots + u'/' + name + QStringLiteral(".png"));
        }
        EXPECT_TRUE(findings.isEmpty()) << where.toStdString() << " in " << GetParam().name << ":\n"
                                        << DescribeFindings(findings).toStdString();
        const QRect screen = window->screen()->availableGeometry();
        EXPECT_LE(window->width(), screen.width()) << where.toStdString();
        EXPECT_LE(window->height(), screen.height()) << where.toStdString();
    }

    TGlobalsScope scope;
    QTemporaryDir tmp;
    FakeCollector collector;
};

TEST_P(SiphonLanguages, TheWindowAndItsFolderDialogShowEveryTextWhole)
{
    TRecordingMessageSink sink;
    TFMain window(collector.Transport());
    window.show();
    settle();
    EXPECT_TRUE(sink.shown.isEmpty());
    audit(&window, QStringLiteral("window"));

    bool looked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        WidgetTextAuditOptions options;
        // The folders listed are the user's own.
        options.userData = [](const QWidget* w) {
            for (const char* name : {"listView", "treeView", "sidebar", "lookInCombo", "fileNameEdit"})
                if (w->objectName() == QLatin1String(name))
                    return true;
            return false;
        };
        for (const QSize size : {dialog->size(), QSize(1024, 768)}) {
            dialog->resize(size);
            audit(dialog, QStringLiteral("folder dialog %1x%2").arg(size.width()).arg(size.height()), options);
        }
        EXPECT_EQ(dialog->windowTitle(), LangTexts().Siphon_Export);
        looked = true;
        dialog->reject();
    });
    window.findChild<QPushButton*>(QStringLiteral("btnExport"))->click();
    EXPECT_TRUE(looked);
}

INSTANTIATE_TEST_SUITE_P(Languages, SiphonLanguages,
                         ::testing::Values(Language{0, "Chinese"}, Language{1, "English"}, Language{2, "Russian"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
