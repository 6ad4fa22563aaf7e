#include "TColumnsSection.h"

#include "TColumnManager.h"

#include <cmath>
#include <vector>

namespace qlx {

namespace {

// Rows are the bulk of a file: their two values are found by position first and by
// name only when a hand-edited file has them elsewhere.
const TXmlElement* rowValue(const TXmlElement* item, int position, const QString& name)
{
    const TXmlElement* child = item->Child(position);
    if (child && child->Name() == name)
        return child;
    return item->FindChild(name);
}

void saveRows(TXmlElement* data, const std::vector<TDataItem>& rows)
{
    const QString item = QStringLiteral("item");
    const QString key = QStringLiteral("key");
    const QString value = QStringLiteral("value");
    for (const TDataItem& row : rows) {
        TXmlElement* e = data->AddChild(item);
        e->AddChild(key)->SetText(XmlFloatText(static_cast<double>(row.TimeKey)));
        e->AddChild(value)->SetText(XmlFloatText(row.Value));
    }
}

void loadRows(const TXmlElement* data, TColumnObject& column)
{
    const QString key = QStringLiteral("key");
    const QString value = QStringLiteral("value");
    for (int i = 0; i < data->ChildCount(); ++i) {
        const TXmlElement* item = data->Child(i);
        TDataItem row;
        const TXmlElement* keyElement = rowValue(item, 0, key);
        qint64 time = 0;
        if (keyElement && !ParseXmlInt64(keyElement->Text(), &time))
            time = -1;
        row.TimeKey = static_cast<std::uint32_t>(static_cast<quint64>(time));
        const TXmlElement* valueElement = rowValue(item, 1, value);
        double v = 0.0;
        if (valueElement && !ParseXmlFloat(valueElement->Text(), &v))
            v = 0.0;
        // The program's one NaN is the empty value; keep its bit pattern.
        row.Value = std::isnan(v) ? kEmptyValue : v;
        column.AddItem(row);
    }
}

} // namespace

void TColumnsSection::SaveToXml(TXML& xml, TXmlElement* element, bool withData)
{
    for (const TColumnPtr& column : m_columns.Columns()) {
        const TColumnInfo info = column->Info();
        if (!withData && info.Type == kColumnTypeTemp)
            continue;
        TXmlElement* e = xml.AddChild(element, column->ElementName());
        xml.WriteString(e, QStringLiteral("Type"), info.Type);
        xml.WriteInt(e, QStringLiteral("Sensorid"), info.Sensorid);
        xml.WriteString(e, QStringLiteral("Name"), info.Name);
        xml.WriteString(e, QStringLiteral("Description"), info.Description);
        xml.WriteString(e, QStringLiteral("Unit-Local"), info.UnitLocal);
        xml.WriteString(e, QStringLiteral("VarName"), info.VarName);
        xml.WriteString(e, QStringLiteral("ForMula"), info.Formula);
        xml.WriteString(e, QStringLiteral("FormatStr"), info.FormatStr);
        xml.WriteFloat(e, QStringLiteral("max"), info.Max);
        xml.WriteFloat(e, QStringLiteral("min"), info.Min);
        xml.WriteInt(e, QStringLiteral("CollectOrder"), withData ? info.CollectOrder : 0);
        xml.WriteString(e, QStringLiteral("SyncVarName"), info.SyncVarName);
        if (withData)
            saveRows(xml.AddChild(e, QStringLiteral("DATA")), column->ReadRows(0, true));
    }
}

void TColumnsSection::LoadFromXml(TXML& xml, TXmlElement* element, bool withData)
{
    for (int i = 0; element && i < element->ChildCount(); ++i) {
        const TXmlElement* e = element->Child(i);
        TColumnInfo info;
        info.Type = xml.ReadString(e, QStringLiteral("Type"), QString()).toUpper();
        info.Sensorid = xml.ReadInt(e, QStringLiteral("Sensorid"), 0);
        info.Slot = 0; // linked to no slot, yet a RAW column with a slot for the lists
        info.Name = xml.ReadString(e, QStringLiteral("Name"), QString());
        info.Description = xml.ReadString(e, QStringLiteral("Description"), QString());
        info.UnitLocal = xml.ReadString(e, QStringLiteral("Unit-Local"), QString());
        info.VarName = xml.ReadString(e, QStringLiteral("VarName"), QString());
        info.Formula = xml.ReadString(e, QStringLiteral("Formula"), QString());
        info.FormatStr = xml.ReadString(e, QStringLiteral("FormatStr"), QStringLiteral("0.0000"));
        info.Max = xml.ReadFloat(e, QStringLiteral("max"), 1.0);
        info.Min = xml.ReadFloat(e, QStringLiteral("min"), -1.0);
        info.CollectOrder = xml.ReadInt(e, QStringLiteral("CollectOrder"), 0);
        if (info.CollectOrder > kMaxCollectOrder)
            info.CollectOrder = 0;
        info.SyncVarName = xml.ReadString(e, QStringLiteral("SyncVarName"), QString());

        auto column = std::make_shared<TColumnObject>();
        column->Assign(info, true);
        if (withData)
            if (const TXmlElement* data = xml.FindChild(e, QStringLiteral("DATA")))
                loadRows(data, *column);
        m_columns.Register(column);
    }
}

} // namespace qlx
