#include "TRecentHistory.h"

#include <QFileInfo>

#include "base/TIniFile.h"

namespace qlx {

namespace {
const QString kCaptionKey = QStringLiteral("Caption");
} // namespace

TRecentHistory::TRecentHistory(QString iniPath)
    : m_iniPath(std::move(iniPath))
{ }

bool TRecentHistory::Storable(const QString& path)
{
    // The ini reader ends a section name at the first "]" and a line at a break;
    // leading and trailing blanks are trimmed away.
    return !path.isEmpty() && !path.contains(u']') && !path.contains(u'\n') && !path.contains(u'\r') &&
           path.trimmed() == path;
}

void TRecentHistory::Add(const QString& caption, const QString& path)
{
    if (!Storable(path))
        return;
    QString oneLine = caption;
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    TIniFile(m_iniPath).WriteString(path, kCaptionKey, oneLine);
}

QList<TRecentHistory::Entry> TRecentHistory::Load()
{
    TIniFile ini(m_iniPath);
    const QStringList sections = ini.ReadSections();
    QList<Entry> entries;
    for (qsizetype i = sections.size() - 1; i >= 0; --i) {
        const QString& path = sections[i];
        if (QFileInfo(path).isFile())
            entries.append({path, ini.ReadString(path, kCaptionKey, QString())});
        else
            ini.EraseSection(path);
    }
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
