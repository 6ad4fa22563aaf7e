#include "T2DSerie.h"

#include "TColumnManager.h"
#include "TViewForm.h"
#include "uPubFunction.h"

#include <QRandomGenerator>

namespace qlx {

namespace {

// A colour missing from a file: any value from 0 to 2147483646.
std::int32_t RandomColor()
{
    return static_cast<std::int32_t>(QRandomGenerator::global()->bounded(2147483647));
}

} // namespace

T2DSerie::T2DSerie(TColumnManager& columns)
    : TBaseSerie(columns)
{ }

bool T2DSerie::Bind()
{
    m_reader = std::make_unique<TVIewXYData>(m_columns);
    if (!m_reader->Bind(XDataColumn, YDataColumn))
        return false;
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

void T2DSerie::FetchData(TViewForm* window)
{
    if (!m_reader || !window)
        return;
    TXYRealArray pairs;
    m_reader->ReadNew(pairs);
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
    return !IsTempKey(XDataColumn) && !IsTempKey(YDataColumn);
}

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
    const TXmlElement* line = xml.FindChild(element, QStringLiteral("Line"));
    LineVisible = xml.ReadBool(line, QStringLiteral("Visible"), true);
    LineStyle = xml.ReadInt(line, QStringLiteral("Style"), 0);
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

void CopyLineLook(const T2DSerie& from, TLineInfo& to)
{
    to.LineColor = from.LineColor;
    to.LineWidth = from.LineWeight;
    to.PenStyle = from.LineStyle;
    to.LineVisible = from.LineVisible;
    to.PointColor = from.PointColor;
    to.PointSize = from.PointSize;
    to.PointSymbol = from.PointStyle;
    to.PointVisible = from.PointVisible;
}

void CopyLineLook(const TLineInfo& from, T2DSerie& to)
{
    to.LineColor = from.LineColor;
    to.LineWeight = from.LineWidth;
    to.LineStyle = from.PenStyle;
    to.LineVisible = from.LineVisible;
    to.PointColor = from.PointColor;
    to.PointSize = from.PointSize;
    to.PointStyle = from.PointSymbol;
    to.PointVisible = from.PointVisible;
}

bool SameLineLook(const T2DSerie& serie, const TLineInfo& line)
{
    TLineInfo look = line;
    CopyLineLook(serie, look);
    return look.LineColor == line.LineColor && look.LineWidth == line.LineWidth && look.PenStyle == line.PenStyle &&
           look.LineVisible == line.LineVisible && look.PointColor == line.PointColor &&
           look.PointSize == line.PointSize && look.PointSymbol == line.PointSymbol &&
           look.PointVisible == line.PointVisible;
}

} // namespace qlx
