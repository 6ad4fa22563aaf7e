// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The user guide: the offline pages shipped in the program folder's guide/<code>/,
// one folder per interface language, shown in a small browser window of the
// program's own (links between pages, pictures, back, forward and the contents page).

#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace qlx {

// "zh", "en" or "ru" for the dispatcher language (1 Chinese, 2 English, 3 Russian);
// English for any other.
QString UserGuideLanguageCode(int dispatcherLanguage);
// <appDir>guide/<code>/index.html.
QString UserGuideStartPage(const QString& appDir, int dispatcherLanguage);

class TUserGuideWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the start page; an unreadable page leaves the browser empty (the
    // caller checks that the page exists before it shows the window).
    explicit TUserGuideWindow(const QString& startPage, QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return m_browser; }
    QToolButton* BackButton() const { return m_back; }
    QToolButton* ForwardButton() const { return m_forward; }
    QToolButton* HomeButton() const { return m_home; }
    QString StartPage() const { return m_startPage; }

private:
    QString m_startPage;
    QTextBrowser* m_browser = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QToolButton* m_home = nullptr;
};

} // namespace qlx
