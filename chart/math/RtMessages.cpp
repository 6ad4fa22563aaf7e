#include "RtMessages.h"

namespace qlx {

QString IndexOutOfRangeText(int index)
{
    return QStringLiteral("i=%1 index out of range").arg(index);
}

QString SeriesCaptionText(unsigned number)
{
    return QStringLiteral("Series(%1)").arg(number);
}

QString ChildSeriesCaptionText(const QString& formula, unsigned number)
{
    return QStringLiteral("%1 from Series(%2)").arg(formula, QString::number(number));
}

} // namespace qlx
