// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRecentHistory.h"

#include <QFileInfo>
#include <QSaveFile>

#include "base/TIniFile.h"

namespace qlx {

namespace {

const QString kCaptionKey = QStringLiteral("Caption");

QString cutCaption(const QString& caption)
{
    // One line with single spaces: a stored run's title pads its name and breaks
    // before its recording mode, which a narrow bar would cut off first.
    QString oneLine = caption.simplified();
    if (oneLine.size() > TRecentHistory::kMaxCaptionChars) {
        qsizetype end = TRecentHistory::kMaxCaptionChars;
        // Never half a character.
        if (oneLine[end - 1].isHighSurrogate())
            --end;
        oneLine.truncate(end);
    }
    return oneLine;
}

// The entries that can be kept, in file order, written as a fresh file.
void rewrite(const QString& iniPath, const TIniFile& ini)
{
    QString text;
    for (const QString& path : ini.ReadSections()) {
        if (!TRecentHistory::Storable(path))
            continue;
        text += u'[' + path + QStringLiteral("]\r\n") + kCaptionKey + u'=' +
                cutCaption(ini.ReadString(path, kCaptionKey, QString())) + QStringLiteral("\r\n");
    }
    QSaveFile file(iniPath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
    }
}

} // namespace

TRecentHistory::TRecentHistory(QString iniPath)
    : m_iniPath(std::move(iniPath))
{ }

bool TRecentHistory::Storable(const QString& path)
{
    // The ini reader ends a section name at the first "]" and a line at a break;
    // leading and trailing blanks are trimmed away.
    return !path.isEmpty() && path.size() <= kMaxPathChars && !path.contains(u']') && !path.contains(u'\n') &&
           !path.contains(u'\r') && path.trimmed() == path;
}

void TRecentHistory::Add(const QString& caption, const QString& path)
{
    if (!Storable(path))
        return;
    TIniFile(m_iniPath).WriteString(path, kCaptionKey, cutCaption(caption));
}

QList<TRecentHistory::Entry> TRecentHistory::Load()
{
    TIniFile ini(m_iniPath);
    if (!ini.Complete() || QFileInfo(m_iniPath).size() > kMaxFileBytes) {
        rewrite(m_iniPath, ini);
        ini.Reload();
    }
    const QStringList sections = ini.ReadSections();
    QList<Entry> entries;
    QStringList gone;
    for (qsizetype i = sections.size() - 1; i >= 0; --i) {
        const QString& path = sections[i];
        if (QFileInfo(path).isFile())
            entries.append({path, ini.ReadString(path, kCaptionKey, QString())});
        else
            gone.append(path);
    }
    if (!gone.isEmpty())
        ini.EraseSections(gone);
    return entries;
}

TRecentHistory::TKind TRecentHistory::KindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == QStringLiteral("ZQV"))
        return TKind::StoredData;
    if (suffix == QStringLiteral("VKP"))
        return TKind::Package;
    if (suffix == QStringLiteral("CSV"))
        return TKind::Csv;
    return TKind::None;
}

} // namespace qlx
