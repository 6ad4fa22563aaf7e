// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtMessages.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace qlx {

QString IndexOutOfRangeText(int index)
{
    // The index is written in decimal with a leading minus when negative, the form the pattern in
    // UserMessageText reads back (-3 gives "i=-3 index out of range").
    return QStringLiteral("i=%1 index out of range").arg(index);
}

QString SeriesCaptionText(unsigned number)
{
    return QStringLiteral("Series(%1)").arg(number);
}

QString ChildSeriesCaptionText(const QString& formula, unsigned number)
{
    // The two-string arg fills %1 and %2 in one pass, so a formula that itself holds "%2" is not
    // filled again; the number is turned into text first for that overload.
    return QStringLiteral("%1 from Series(%2)").arg(formula, QString::number(number));
}

namespace {
// Pairs the English text an error carries with the source text looked up in the "qlx::RtMsg"
// context; QT_TRANSLATE_NOOP only marks it for extraction, and translate does the lookup at run
// time.
struct TUserText {
    const char* raised;
    const char* shown;
};

// The failures a user can meet, with the words shown for them.
constexpr TUserText kUserTexts[] = {
    {RtMsg::AxisScalingNotSupported, QT_TRANSLATE_NOOP("qlx::RtMsg", "不支持这种坐标轴刻度。")},
    {RtMsg::NotEnoughData, QT_TRANSLATE_NOOP("qlx::RtMsg", "数据不足！")},
    {RtMsg::CholeskyNotSquare, QT_TRANSLATE_NOOP("qlx::RtMsg", "Cholesky 分解：矩阵不是方阵！")},
    {RtMsg::CholeskyFirstNotPositive, QT_TRANSLATE_NOOP("qlx::RtMsg", "Cholesky 分解（[0,0]）：矩阵不是正定矩阵！")},
    {RtMsg::CholeskyNotPositive, QT_TRANSLATE_NOOP("qlx::RtMsg", "Cholesky 分解（[i,i]）：矩阵不是正定矩阵！")},
    {RtMsg::IntegerExtraction, QT_TRANSLATE_NOOP("qlx::RtMsg", "读取整数时出错。")},
    {RtMsg::FloatExtraction, QT_TRANSLATE_NOOP("qlx::RtMsg", "读取浮点数时出错。")},
    {RtMsg::ReciprocalIndefinite, QT_TRANSLATE_NOOP("qlx::RtMsg", "倒数无定义！")},
    {RtMsg::SimplexNoOrder, QT_TRANSLATE_NOOP("qlx::RtMsg", "单纯形拟合：未设置阶数！")},
    {RtMsg::SimplexNoIterations, QT_TRANSLATE_NOOP("qlx::RtMsg", "单纯形拟合：未设置迭代次数！")},
    {RtMsg::FittedLineNoFunction, QT_TRANSLATE_NOOP("qlx::RtMsg", "拟合线：未定义拟合函数。")},
    {RtMsg::DiagonalDimensions, QT_TRANSLATE_NOOP("qlx::RtMsg", "矩阵：对角线维数必须为正！")},
    {RtMsg::FittedLineOrder, QT_TRANSLATE_NOOP("qlx::RtMsg", "拟合线：阶数不大于 0。")},
};
} // namespace

QString UserMessageText(const QString& message)
{
    // Matched by suffix because a calculated series puts its caption in front of the message; the
    // first entry in table order wins.
    for (const TUserText& text : kUserTexts)
        if (message.endsWith(QLatin1String(text.raised)))
            return QCoreApplication::translate("qlx::RtMsg", text.shown);
    static const QRegularExpression outOfRange(QStringLiteral("i=(-?\\d+) index out of range$"));
    if (const QRegularExpressionMatch m = outOfRange.match(message); m.hasMatch())
        return QCoreApplication::translate("qlx::RtMsg", "索引 i=%1 超出范围。").arg(m.captured(1));
    // Texts without an entry, such as IndexerNoSet or CalculateFunctionAbstract, get the general
    // failure text.
    return QCoreApplication::translate("qlx::RtMsg", "计算失败。");
}

} // namespace qlx
