// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TColumnsSection.h"

#include "engine/columns/TColumnManager.h"
#include "engine/core/uPubFunction.h"

#include <cmath>
#include <vector>

namespace qlx {

namespace {

const QString kKey = QStringLiteral("key");
const QString kValue = QStringLiteral("value");
const QString kTimeZero = QStringLiteral("TimeZero");
// Rows in one piece of parsed rows: a megabyte.
constexpr std::size_t kPieceRows = std::size_t{1} << 16;

// The time key kept to 32 bits; the program's one NaN is the empty value, whose bit
// pattern is kept.
TStagedRow rowOf(qint64 time, double value)
{
    return TStagedRow{static_cast<std::uint32_t>(static_cast<quint64>(time)), std::isnan(value) ? kEmptyValue : value};
}

// One row as the file gives it: the time key is read as an integer (not one: -1),
// the value as a float (not one: 0). A missing one is 0.
TStagedRow rowOf(const QString* key, const QString* value)
{
    qint64 time = 0;
    if (key && !ParseXmlInt64(*key, &time))
        time = -1;
    double v = 0.0;
    if (value && !ParseXmlFloat(*value, &v))
        v = 0.0;
    return rowOf(time, v);
}

// Rows of a document built in memory: the first "key" and "value" child of each item.
void loadRows(const TXmlElement* data, TColumnObject& column)
{
    for (int i = 0; i < data->ChildCount(); ++i) {
        const TXmlElement* item = data->Child(i);
        const TXmlElement* key = item->FindChild(kKey);
        const TXmlElement* value = item->FindChild(kValue);
        const TStagedRow row = rowOf(key ? &key->Text() : nullptr, value ? &value->Text() : nullptr);
        column.AddItem(TDataItem{row.TimeKey, row.Value, 0});
    }
}

} // namespace

void TParsedColumnRows::Prepare(TXML& xml)
{
    m_parsedRows.clear();
    xml.SetRecordReader({QStringLiteral("columns"), QStringLiteral("column"), QStringLiteral("data")}, this);
}

bool TParsedColumnRows::Take(const TXmlElement* data, TPieces& rows)
{
    const auto parsed = m_parsedRows.find(data);
    if (parsed == m_parsedRows.end())
        return false;
    rows = std::move(parsed->second);
    m_parsedRows.erase(parsed);
    return true;
}

void TParsedColumnRows::BeginParse()
{
    m_parsedRows.clear();
    m_lastElement = nullptr;
    m_lastPieces = nullptr;
}

void TParsedColumnRows::add(const TXmlElement& element, TStagedRow row)
{
    if (&element != m_lastElement) {
        m_lastElement = &element;
        m_lastPieces = &m_parsedRows[&element];
    }
    if (m_lastPieces->empty() || m_lastPieces->back().size() == kPieceRows) {
        m_lastPieces->emplace_back();
        m_lastPieces->back().reserve(kPieceRows);
        // Its pages in one call rather than a fault each as the rows arrive: on a
        // long recording the faults cost more than the parsing.
        PrefaultPages(m_lastPieces->back().data(), kPieceRows * sizeof(TStagedRow));
    }
    m_lastPieces->back().push_back(row);
}

void TParsedColumnRows::Record(const TXmlElement& element, const TXmlRecord& record)
{
    add(element, rowOf(record.FindField(kKey), record.FindField(kValue)));
}

void TParsedColumnRows::KeyValue(const TXmlElement& element, qint64 key, double value)
{
    add(element, rowOf(key, value));
}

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
        // Only a run kept with the points before its trigger has one; a reader that
        // does not know it shows that run from its first point on.
        if (withData && column->TimeOrigin() != 0)
            xml.WriteString(e, kTimeZero, QString::number(column->TimeOrigin()));
        if (withData) {
            TXmlElement* data = xml.AddChild(e, QStringLiteral("DATA"));
            const auto write = [](const std::vector<TDataItem>& rows, TXmlOutput& output) {
                output.WriteNumberPairs(QStringLiteral("item"), kKey, kValue, rows.size(),
                                        [&rows](std::size_t i, double& key, double& value) {
                                            key = static_cast<double>(rows[i].TimeKey);
                                            value = rows[i].Value;
                                        });
            };
            if (info.Type == kColumnTypeTemp) {
                // A kept run's rows no run appends to: read when the text is written,
                // so a picture of the experiment taken during a run copies none of
                // them on the way (twenty kept runs would be copied at each picture).
                data->SetChildWriter([column, write](TXmlOutput& output) { write(column->ReadStoredRows(), output); });
            } else {
                data->SetChildWriter(
                    [rows = column->ReadStoredRows(), write](TXmlOutput& output) { write(rows, output); });
            }
        }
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
        info.UnitLocal = CanonicalUnitText(xml.ReadString(e, QStringLiteral("Unit-Local"), QString()));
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
        if (withData) {
            if (const TXmlElement* data = xml.FindChild(e, QStringLiteral("DATA"))) {
                TParsedColumnRows::TPieces parsed;
                if (m_rows->Take(data, parsed)) {
                    for (std::vector<TStagedRow>& piece : parsed) {
                        column->AppendRows(piece.data(), static_cast<int>(piece.size()));
                        // Each piece goes once it is in: the rows are never held twice whole.
                        std::vector<TStagedRow>().swap(piece);
                    }
                } else {
                    loadRows(data, *column);
                }
            }
            bool valid = false;
            const qulonglong origin = xml.ReadString(e, kTimeZero, QString()).trimmed().toULongLong(&valid);
            if (valid && origin <= 0xFFFFFFFFull)
                column->SetTimeOrigin(static_cast<std::uint32_t>(origin));
        }
        m_columns.Register(column);
    }
}

} // namespace qlx
