// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TdmLanguages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "base/TIniFile.h"
#include "base/TextCodec.h"
#include "chart/RtColors.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"
#include "widgets/TAccessibleNames.h"

namespace qlx {

TRtThemeLook ChartLookOf(TTheme theme)
{
    TRtThemeLook look;
    switch (theme) {
    case TTheme::Light:
        break;
    case TTheme::Dark:
        look = {true, QColor(0x1E, 0x1F, 0x22), QColor(0x14, 0x15, 0x17), QColor(0xE8, 0xE8, 0xE8),
                QColor(0x4A, 0x4D, 0x55)};
        break;
    case TTheme::HighContrast:
        look = {true, QColor(Qt::black), QColor(Qt::black), QColor(Qt::white), QColor(0x80, 0x80, 0x80)};
        break;
    }
    return look;
}

TdmLanguages::TdmLanguages(const QString& sibName, QObject* parent)
    : QObject(parent)
{
    const TGlobals& g = Globals();
    m_skin.Exclude(QStringLiteral("fMain"));
    // The skin number comes from the Config section of the setup ini and is 1 when no Skin key is
    // present.
    m_skin.SetSkin(TIniFile(g.SetupIniPath()).ReadInteger(QStringLiteral("Config"), QStringLiteral("Skin"), 1));
    // Connected before the theme is set below, so a ThemeShown raised by that call also reaches
    // the charts.
    connect(&m_skin, &TSkinController::ThemeShown, this, [](TTheme theme) {
        SetRtThemeLook(ChartLookOf(theme));
        // Every existing 2D graph drops its drawn series and repaints with the new colours.
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* graph = qobject_cast<TRt2DGraph*>(widget)) {
                graph->InvalidateSeries();
                graph->update();
            }
    });
    const TTheme theme =
        ThemeOf(TIniFile(g.SetupIniPath()).ReadInteger(QStringLiteral("Config"), QStringLiteral("Theme"), 0));
    m_skin.SetTheme(theme);
    m_sibPath = g.AppDir + QStringLiteral("Lang/") + sibName;
    // Checked once here; SetActiveLanguage reads this flag and loads no form translation when the
    // file was absent.
    m_sibLoaded = QFile::exists(m_sibPath);
    if (!m_sibLoaded)
        ShowWarning(QStringLiteral("File Not Exist: ") + m_sibPath);
}

TdmLanguages::~TdmLanguages()
{
    // The translator is taken out of the application before the unique_ptr frees it.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

int TdmLanguages::DispatcherLanguage(int languageIndex)
{
    switch (languageIndex) {
    case 0:
        return 1;
    case 2:
        return 3;
    default:
        return 2;
    }
}

void TdmLanguages::SetActiveLanguage(int dispatcherLanguage)
{
    m_active = dispatcherLanguage;
    // Only one form translation is installed at a time; when no entry or load succeeds, forms keep
    // their source texts.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    m_qtTranslation.Install(dispatcherLanguage);
    TAccessibleNames::Install();
    if (!m_sibLoaded)
        return;
    // The Translations section maps a dispatcher number to a file name beside the sib file, e.g.
    // key "2" for English.
    const QString qm =
        TIniFile(m_sibPath).ReadString(QStringLiteral("Translations"), QString::number(dispatcherLanguage), QString());
    if (qm.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    // Installed and kept only on a successful load; otherwise the new translator is freed when
    // this scope ends.
    if (translator->load(QFileInfo(m_sibPath).absolutePath() + u'/' + qm)) {
        QCoreApplication::installTranslator(translator.get());
        m_translator = std::move(translator);
    }
}

} // namespace qlx
