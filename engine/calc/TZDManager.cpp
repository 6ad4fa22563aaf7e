// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TZDManager.h"

#include "engine/core/TLanguageTexts.h"

namespace qlx {

// NeedSensorID stays 0 here. It is set by SetNeedSensorID, or by LoadFromXml, which falls back to
// the source's Rotation ID.
TZDManager::TZDManager(const ICalcSensorSource* sensors)
    : m_channels(sensors)
{ }

TZDManager::~TZDManager() = default;

// Calculators are kept by ordinal, not by channel. For the slot, ordinal 1 with Socket 1 gives 31
// and ordinal 4 with Socket 6 gives 54. An ordinal outside 1..kMaxDerivedSensors returns without
// adding anything, and an unknown kind throws before anything is stored.
void TZDManager::AddCalculator(int ordinal, const QString& calcType, const QString& deviceType)
{
    if (ordinal < 1 || ordinal > kMaxDerivedSensors)
        return;
    std::unique_ptr<TZDCalculator> calculator = CreateZDCalculator(ZDCalcClassName(deviceType, calcType));
    calculator->SetSlot(ordinal * 6 + calculator->Socket() + 24);
    calculator->SetVarName(calculator->VarName() + QString::number(ordinal));
    calculator->SetParam(m_param);
    m_lists[static_cast<size_t>(ordinal)].push_back(std::move(calculator));
}

void TZDManager::ClearCalculators()
{
    for (int i = 1; i <= 6; ++i)
        m_lists[static_cast<size_t>(i)].clear();
}

void TZDManager::ClearChannelCalculators(int i)
{
    if (i >= 1 && i <= 6)
        m_lists[static_cast<size_t>(i)].clear();
}

const std::vector<std::unique_ptr<TZDCalculator>>& TZDManager::Calculators(int ordinal) const
{
    // Out-of-range ordinals get this shared empty vector, so callers can always iterate the
    // result.
    static const std::vector<std::unique_ptr<TZDCalculator>> none;
    return ordinal >= 1 && ordinal <= 6 ? m_lists[static_cast<size_t>(ordinal)] : none;
}

TZDVarNameLists TZDManager::GetVarNames() const
{
    // Entries come in ordinal order, and within one ordinal in the order the calculators were
    // added.
    TZDVarNameLists list;
    for (int i = 1; i <= 6; ++i)
        for (const auto& c : m_lists[static_cast<size_t>(i)])
            list.append({c->Socket(), c->VarName(), c->Caption(), c->UnitName()});
    return list;
}

int TZDManager::SensorOrdinal(int i) const
{
    return m_channels.CountReporting(i, m_needSensorID);
}

void TZDManager::ResetCalculators()
{
    for (int i = 1; i <= 6; ++i)
        for (const auto& c : m_lists[static_cast<size_t>(i)])
            c->Reset();
}

// Each pass clears list i before adding to list n. When SensorOrdinal(i) counts channels 1..i, n
// is never above i, so each list is cleared on its own pass before any calculator lands in it and
// is not wiped later. A record naming no kind throws out of the loop after m_calcRecords has been
// replaced.
void TZDManager::SetCalcRecords(const TZDCalcRecordList& records)
{
    m_calcRecords = records;
    for (int i = 1; i <= 6; ++i) {
        m_lists[static_cast<size_t>(i)].clear();
        if (!ChannelHasSensor(i))
            continue;
        const int n = SensorOrdinal(i);
        for (const TZDCalcRecord& r : records)
            AddCalculator(n, r.CalcType, r.DeviceType);
    }
    // New calculators start with IntervalCount 0, so the stored count is pushed onto all of them.
    SetIntervalCount(m_intervalCount);
}

void TZDManager::RefreshSensors()
{
    // The flags change first so that the rebuild sees the new channels. The stored records are
    // reused.
    m_channels.FlagFromLibrary(m_needSensorID);
    SetCalcRecords(m_calcRecords);
}

void TZDManager::SetIntervalCount(int n)
{
    m_intervalCount = n;
    for (int i = 1; i <= 6; ++i)
        for (const auto& c : m_lists[static_cast<size_t>(i)])
            c->SetIntervalCount(n);
}

bool TZDManager::ChannelHasSensor(int i) const
{
    return m_channels.Flagged(i);
}

void TZDManager::SetChannelHasSensor(int i, bool hasSensor)
{
    m_channels.SetFlag(i, hasSensor);
}

bool TZDManager::CheckSensor(QString& message) const
{
    message.clear();
    // With no calculator at ordinal 1, there is nothing to check.
    if (m_lists[1].empty())
        return true;
    // Any of channels 1..6 reporting NeedSensorID is enough to pass.
    if (m_channels.CountReporting(6, m_needSensorID) > 0)
        return true;
    message = LangTexts().UZD_SensorNeed;
    return false;
}

void TZDManager::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    // Only the settings and records are written, and the calculators are rebuilt from the records
    // on load. withData is not used.
    if (!element)
        return;
    xml.WriteFloat(element, QStringLiteral("Param"), m_param);
    xml.WriteInt(element, QStringLiteral("DeviceType"), m_deviceType);
    xml.WriteInt(element, QStringLiteral("NeedSensorID"), m_needSensorID);
    xml.WriteInt(element, QStringLiteral("IntervalCount"), m_intervalCount);
    TXmlElement* records = xml.AddChild(element, QStringLiteral("ZDCalcRecords"));
    for (const TZDCalcRecord& r : m_calcRecords) {
        TXmlElement* e = xml.AddChild(records, QStringLiteral("ZDCalcRecord"));
        xml.WriteString(e, QStringLiteral("CalcType"), r.CalcType);
        xml.WriteString(e, QStringLiteral("DeviceType"), r.DeviceType);
    }
}

void TZDManager::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    // The list is cleared even when element is null, so SkippedKinds never lists names from an
    // earlier load.
    m_skippedKinds.clear();
    if (!element)
        return;
    const TCalcSensorIDs ids = m_channels.SensorIDs();
    SetParam(xml.ReadFloat(element, QStringLiteral("Param"), 0.0));
    SetDeviceType(xml.ReadInt(element, QStringLiteral("DeviceType"), 0));
    // A missing NeedSensorID falls back to the Rotation ID the sensor source reports.
    m_needSensorID = xml.ReadInt(element, QStringLiteral("NeedSensorID"), ids.Rotation);
    // Here SetIntervalCount sets the count on the calculators built so far. RefreshSensors below
    // rebuilds them and applies the count again.
    SetIntervalCount(xml.ReadInt(element, QStringLiteral("IntervalCount"), 0));

    TZDCalcRecordList records;
    const TXmlElement* list = xml.FindChild(element, QStringLiteral("ZDCalcRecords"));
    // A missing ZDCalcRecords child leaves list null, and the loop then runs zero times.
    for (int i = 0; list && i < list->ChildCount(); ++i) {
        const TXmlElement* e = list->Child(i);
        TZDCalcRecord r{xml.ReadString(e, QStringLiteral("CalcType"), QString()),
                        xml.ReadString(e, QStringLiteral("DeviceType"), QString())};
        // A calculation no kind bears is left out and reported; the rest loads.
        const QString name = ZDCalcClassName(r.DeviceType, r.CalcType);
        // Checking the registry before the rebuild keeps SetCalcRecords from throwing on a kind
        // that is not registered.
        if (ZDCalcRegistry().Contains(name))
            records.append(r);
        else
            m_skippedKinds.append(name);
    }
    // The records are set directly, not through SetCalcRecords, because RefreshSensors rebuilds
    // from them after updating the channel flags.
    m_calcRecords = records;
    RefreshSensors();
    ReportUnknownCalculators(m_skippedKinds);
}

} // namespace qlx
