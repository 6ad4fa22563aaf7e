// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TQtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace qlx {

TQtTranslation::~TQtTranslation()
{
    // Takes the translator out of the application before the unique_ptr destroys it.
    Remove();
}

QString TQtTranslation::FileName(int dispatcherLanguage)
{
    // Any number other than 1 or 3, English included, has no file.
    switch (dispatcherLanguage) {
    case 1:
        return QStringLiteral("qtbase_zh_CN.qm");
    case 3:
        return QStringLiteral("qtbase_ru.qm");
    default:
        return QString();
    }
}

bool TQtTranslation::Install(int dispatcherLanguage)
{
    // Removing first means a second Install replaces the earlier language rather than stacking
    // two.
    Remove();
    const QString file = FileName(dispatcherLanguage);
    // English needs no translator, so this counts as success.
    if (file.isEmpty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    // On a failed load the earlier translator is already gone, so Qt shows its built-in English
    // texts.
    if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // The object keeps ownership, so the translator lives as long as it stays installed.
    m_translator = std::move(translator);
    return true;
}

void TQtTranslation::Remove()
{
    // The application may already be gone when the destructor runs; the translator is freed either
    // way.
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}

} // namespace qlx
