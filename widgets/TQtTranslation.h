// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

namespace qlx {

// Qt's own texts (file dialogs, message box buttons, context menus) in the chosen
// language, from the system's Qt translations. Installed next to the program's own
// form translation; English, the language Qt is written in, needs none.
class TQtTranslation {
public:
    TQtTranslation() = default;
    ~TQtTranslation();
    TQtTranslation(const TQtTranslation&) = delete;
    TQtTranslation& operator=(const TQtTranslation&) = delete;

    // Dispatcher language: 1 Chinese, 2 English, 3 Russian. False when the language
    // has a translation that is not installed on this system.
    bool Install(int dispatcherLanguage);
    // "qtbase_zh_CN.qm" / "qtbase_ru.qm" / empty for English.
    static QString FileName(int dispatcherLanguage);
    bool IsInstalled() const { return m_translator != nullptr; }

private:
    void Remove();
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace qlx
