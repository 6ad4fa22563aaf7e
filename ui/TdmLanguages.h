// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

#include <memory>

#include "chart/RtColors.h"
#include "widgets/TQtTranslation.h"
#include "widgets/TSkinController.h"

namespace qlx {

// The colours a theme puts on every chart; the light theme shows each chart's own.
TRtThemeLook ChartLookOf(TTheme theme);

// The language module: form translations and the skin of the program's windows.
// Form texts are Qt translations; "Lang/default.sib" names the compiled translation
// of each dispatcher language (1 Chinese, 2 English, 3 Russian).
class TdmLanguages : public QObject {
    Q_OBJECT
public:
    explicit TdmLanguages(const QString& sibName = QStringLiteral("default.sib"), QObject* parent = nullptr);
    ~TdmLanguages() override;

    // Dispatcher language for a settings language index: 0 -> 1, 2 -> 3, else 2.
    static int DispatcherLanguage(int languageIndex);
    void SetActiveLanguage(int dispatcherLanguage);
    int ActiveLanguage() const { return m_active; }

    // The skin of every window but the start window ("fMain").
    TSkinController& Skin() { return m_skin; }

private:
    QString m_sibPath;
    bool m_sibLoaded = false;
    int m_active = 1;
    std::unique_ptr<QTranslator> m_translator;
    TQtTranslation m_qtTranslation;
    TSkinController m_skin;
};

} // namespace qlx
