// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "T2DSerie.h"

#include "engine/columns/TColumnManager.h"
#include "engine/core/uPubFunction.h"
#include "engine/views/TViewForm.h"

#include <QRandomGenerator>

namespace qlx {

namespace {

// A colour missing from a file: any value from 0 to 2147483646.
std::int32_t RandomColor()
{
    // The bound is exclusive, so the result always fits a non-negative 32-bit int and the cast
    // cannot change its sign.
    return static_cast<std::int32_t>(QRandomGenerator::global()->bounded(2147483647));
}

} // namespace

T2DSerie::T2DSerie(TColumnManager& columns)
    : TBaseSerie(columns)
{ }

bool T2DSerie::Bind()
{
    // Makes a fresh reader each time; the two columns are paired by time key inside the reader.
    m_reader = std::make_unique<TVIewXYData>(m_columns);
    if (!m_reader->Bind(XDataColumn, YDataColumn))
        return false;
    // On success, the ranges, captions and units are all overwritten from the columns, so names
    // and units loaded from a file give way to the bound columns' own. On failure they keep their
    // loaded values.
    XMax = m_reader->XMax();
    XMin = m_reader->XMin();
    YMax = m_reader->YMax();
    YMin = m_reader->YMin();
    XName = m_reader->XName();
    YName = m_reader->YName();
    XUnit = m_reader->XUnit();
    YUnit = m_reader->YUnit();
    return true;
}

void T2DSerie::Unbind()
{
    m_reader.reset();
}

// Without a reader or a window nothing is read, so the reader's position stays put and a window
// made later still gets every pair.
void T2DSerie::FetchData(TViewForm* window)
{
    if (!m_reader || !window)
        return;
    TXYRealArray pairs;
    m_reader->ReadNew(pairs);
    // Index tells the window which of its lines the pairs belong to; an empty batch is not passed
    // on.
    if (!pairs.empty())
        window->AddPoints(Index, std::move(pairs));
}

void T2DSerie::Rewind()
{
    if (m_reader)
        m_reader->Rewind();
}

bool T2DSerie::KeepInTemplate() const
{
    // Both axes are checked: a TEMP column on either one keeps the series out of a template.
    return !IsTempKey(XDataColumn) && !IsTempKey(YDataColumn);
}

// withData is ignored and the ranges are not written, because Bind takes them again from the
// columns.
void T2DSerie::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    xml.WriteInt(element, QStringLiteral("Index"), Index);
    xml.WriteString(element, QStringLiteral("Name"), Name);
    xml.WriteString(element, QStringLiteral("Description"), Description);
    xml.WriteBool(element, QStringLiteral("Shadow"), Shadow);
    TXmlElement* line = xml.AddChild(element, QStringLiteral("Line"));
    xml.WriteBool(line, QStringLiteral("Visible"), LineVisible);
    xml.WriteInt(line, QStringLiteral("Style"), LineStyle);
    xml.WriteInt(line, QStringLiteral("Color"), LineColor);
    xml.WriteInt(line, QStringLiteral("Weight"), LineWeight);
    TXmlElement* point = xml.AddChild(element, QStringLiteral("datapoint"));
    xml.WriteBool(point, QStringLiteral("Visible"), PointVisible);
    xml.WriteInt(point, QStringLiteral("Style"), PointStyle);
    xml.WriteInt(point, QStringLiteral("Color"), PointColor);
    xml.WriteInt(point, QStringLiteral("Size"), PointSize);
    TXmlElement* x = xml.AddChild(element, QStringLiteral("x-axis"));
    xml.WriteString(x, QStringLiteral("name"), XName);
    xml.WriteString(x, QStringLiteral("unit-local"), XUnit);
    xml.WriteString(x, QStringLiteral("data-column"), XDataColumn);
    TXmlElement* y = xml.AddChild(element, QStringLiteral("y-axis"));
    xml.WriteString(y, QStringLiteral("name"), YName);
    xml.WriteString(y, QStringLiteral("unit-local"), YUnit);
    xml.WriteString(y, QStringLiteral("data-column"), YDataColumn);
}

void T2DSerie::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    Index = xml.ReadInt(element, QStringLiteral("Index"), 0);
    Name = xml.ReadString(element, QStringLiteral("Name"), QString());
    Description = xml.ReadString(element, QStringLiteral("Description"), QString());
    Shadow = xml.ReadBool(element, QStringLiteral("Shadow"), false);
    // A missing field takes the default given here, and these differ from the member initialisers:
    // point style 7 instead of 6, point size 1 instead of 3, and random colours instead of 255.
    const TXmlElement* line = xml.FindChild(element, QStringLiteral("Line"));
    LineVisible = xml.ReadBool(line, QStringLiteral("Visible"), true);
    LineStyle = xml.ReadInt(line, QStringLiteral("Style"), 0);
    // Each missing colour draws its own random value, so a file with neither colour usually gets
    // different line and point colours.
    LineColor = xml.ReadInt(line, QStringLiteral("Color"), RandomColor());
    LineWeight = xml.ReadInt(line, QStringLiteral("Weight"), 1);
    const TXmlElement* point = xml.FindChild(element, QStringLiteral("datapoint"));
    PointVisible = xml.ReadBool(point, QStringLiteral("Visible"), true);
    PointStyle = xml.ReadInt(point, QStringLiteral("Style"), 7);
    PointColor = xml.ReadInt(point, QStringLiteral("Color"), RandomColor());
    PointSize = xml.ReadInt(point, QStringLiteral("Size"), 1);
    const TXmlElement* x = xml.FindChild(element, QStringLiteral("x-axis"));
    XName = xml.ReadString(x, QStringLiteral("name"), QString());
    XUnit = CanonicalUnitText(xml.ReadString(x, QStringLiteral("unit-local"), QString()));
    XDataColumn = xml.ReadString(x, QStringLiteral("data-column"), QString());
    const TXmlElement* y = xml.FindChild(element, QStringLiteral("y-axis"));
    YName = xml.ReadString(y, QStringLiteral("name"), QString());
    YUnit = CanonicalUnitText(xml.ReadString(y, QStringLiteral("unit-local"), QString()));
    YDataColumn = xml.ReadString(y, QStringLiteral("data-column"), QString());
}

namespace {

// Calls f(line field, serie field) for every part of the look: one list, so that
// copying either way and comparing never miss a part.
template <class F>
bool ForEachLookField(F f)
{
    // The eight pairs are chained with &&, so evaluation stops at the first call that returns
    // false. The copies always return true and visit every pair; the comparison stops at the first
    // mismatch.
    return f(&TLineInfo::LineColor, &T2DSerie::LineColor) && f(&TLineInfo::LineWidth, &T2DSerie::LineWeight) &&
           f(&TLineInfo::PenStyle, &T2DSerie::LineStyle) && f(&TLineInfo::LineVisible, &T2DSerie::LineVisible) &&
           f(&TLineInfo::PointColor, &T2DSerie::PointColor) && f(&TLineInfo::PointSize, &T2DSerie::PointSize) &&
           f(&TLineInfo::PointSymbol, &T2DSerie::PointStyle) && f(&TLineInfo::PointVisible, &T2DSerie::PointVisible);
}

} // namespace

void CopyLineLook(const T2DSerie& from, TLineInfo& to)
{
    ForEachLookField([&](auto line, auto serie) {
        // Pointers to members let one lambda copy each pair whatever its field type.
        to.*line = from.*serie;
        return true;
    });
}

void CopyLineLook(const TLineInfo& from, T2DSerie& to)
{
    ForEachLookField([&](auto line, auto serie) {
        to.*serie = from.*line;
        return true;
    });
}

bool SameLineLook(const T2DSerie& serie, const TLineInfo& line)
{
    // This is true only when all eight pairs compare equal.
    return ForEachLookField([&](auto l, auto s) { return line.*l == serie.*s; });
}

} // namespace qlx
