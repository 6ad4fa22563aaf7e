// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanguageWindowAudit.h"

#include "MnemonicAudit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace qlxtest {

void SettleEvents(int rounds)
{
    // Zero or negative rounds run nothing.
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

QStringList MissingFiles(const QString& folder, std::initializer_list<const char*> files)
{
    QStringList missing;
    // Each name is joined to `folder`. Names keep their order and are reported as given.
    for (const char* file : files)
        if (!QFileInfo::exists(QDir(folder).filePath(QString::fromUtf8(file))))
            missing.append(QString::fromUtf8(file));
    return missing;
}

QString AuditLanguageWindow(QWidget* window, const TestLanguage& language, const QString& where,
                            const QString& shotPrefix, WidgetTextAuditOptions options)
{
    SettleEvents();
    // Overrides the caller's setting: Chinese text is flagged in every language but index 0.
    options.checkChinese = language.index != 0;
    const QList<WidgetTextFinding> findings = AuditWidgetTexts(window, options);
    if (const QString shots = qEnvironmentVariable("QLX_WINDOW_SHOTS"); !shots.isEmpty()) {
        QString name = shotPrefix + QString::fromLatin1(language.name) + u'-' + where;
        // Each run of other characters becomes one underscore. Prefix "main-", English and "Open
        // file" give "main-English-Open_file".
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
        window->grab().save(shots + u'/' + name + QStringLiteral(".png"));
    }
    QStringList problems;
    if (!findings.isEmpty())
        problems.append(DescribeFindings(findings));
    // The keys that reach its controls, each its own in this language.
    const QStringList clashes = MnemonicClashes(window);
    if (!clashes.isEmpty())
        problems.append(QStringLiteral("two controls on one key:\n") + clashes.join(u'\n'));
    // The available geometry leaves out space the desktop reserves, so a window can fail here
    // while smaller than the full screen.
    const QRect screen = window->screen()->availableGeometry();
    if (window->width() > screen.width())
        problems.append(QStringLiteral("wider than the screen: %1 px of %2").arg(window->width()).arg(screen.width()));
    if (window->height() > screen.height())
        problems.append(
            QStringLiteral("taller than the screen: %1 px of %2").arg(window->height()).arg(screen.height()));
    // Blocks such as the findings may span several lines themselves.
    return problems.join(u'\n');
}

} // namespace qlxtest
