// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TGDMManager.h"

#include "engine/core/TLanguageTexts.h"

namespace qlx {

namespace {

// This shared empty vector lets Calculators return a reference for ordinals outside 1..6.
const std::vector<std::unique_ptr<TGDMCalculator>>& emptyList()
{
    static const std::vector<std::unique_ptr<TGDMCalculator>> none;
    return none;
}

// Returns the index of the first parameter with this id, or -1 when none has it.
int findParam(const QVector<TGDMParam>& params, std::int32_t id)
{
    for (int i = 0; i < params.size(); ++i)
        if (params[i].id == id)
            return i;
    return -1;
}

} // namespace

TGDMManager::TGDMManager(const ICalcSensorSource* sensors, TGdmGateChooser gateChooser)
    : m_channels(sensors)
    , m_gateChooser(std::move(gateChooser))
{ }

TGDMManager::~TGDMManager() = default;

template <typename Fn>
void TGDMManager::forEachCurrentCalculator(Fn fn) const
{
    // In A-to-B mode only the A-to-B list is visited, otherwise lists 1..6. The calculators of the
    // inactive mode and m_lists[0] are never touched by GetVarNames, SetParam or ResetCalculators.
    if (m_atoB) {
        for (const auto& calculator : m_atoBList)
            fn(*calculator);
        return;
    }
    for (int i = 1; i <= 6; ++i)
        for (const auto& calculator : m_lists[static_cast<size_t>(i)])
            fn(*calculator);
}

void TGDMManager::AddCalculator(int ordinal, const QString& measureType, const QString& blockType,
                                const QString& calcType)
{
    std::unique_ptr<TGDMCalculator> calculator;
    // In A-to-B mode the ordinal is not used. The definition socket is shifted by 6 and "1" is
    // appended to the variable name, so socket 2 becomes slot 8.
    if (m_atoB) {
        calculator = CreateGDMCalculator(measureType, calcType, blockType);
        calculator->SetSlot(calculator->Socket() + 6);
        calculator->SetVarName(calculator->VarName() + QStringLiteral("1"));
    } else {
        // Ordinals outside 1..kMaxDerivedSensors are dropped before anything is created, so lists
        // 5 and 6 never fill here.
        if (ordinal < 1 || ordinal > kMaxDerivedSensors)
            return;
        calculator = CreateGDMCalculator(measureType, calcType, blockType);
        // The sync list holds each definition socket once. It keeps the caption of the first
        // calculator seen at that socket.
        const int position = calculator->Socket();
        bool listed = false;
        for (const TGDMSync& sync : m_syncList)
            listed = listed || sync.Slot == position;
        if (!listed)
            m_syncList.append({position, calculator->Caption()});
        // For example, ordinal 2 with socket 3 gives slot 15, and the variable name gains the
        // suffix "2".
        calculator->SetSlot(ordinal * 6 + position);
        calculator->SetVarName(calculator->VarName() + QString::number(ordinal));
    }

    // One parameter per id: a known id takes the value already held, a new one joins.
    for (int j = 0; j < calculator->ParamCount(); ++j) {
        const TGDMParam own = calculator->GetParam(j);
        // The first calculator that brings an id fixes the stored record, including its caption
        // and units. Later calculators with that id take its current value instead of their INI
        // default.
        const int held = findParam(m_params, own.id);
        if (held >= 0)
            calculator->SetParamValue(j, m_params[held]);
        else
            m_params.append(own);
    }

    // Lists are indexed directly by ordinal, which is why m_lists has seven entries and index 0
    // stays empty.
    if (m_atoB)
        m_atoBList.push_back(std::move(calculator));
    else
        m_lists[static_cast<size_t>(ordinal)].push_back(std::move(calculator));
}

void TGDMManager::ClearCalculators()
{
    // Parameters are emptied even though only the current mode's calculators go, so parameters
    // shared with the other mode are lost too.
    if (m_atoB) {
        m_atoBList.clear();
    } else {
        for (int i = 1; i <= 6; ++i)
            m_lists[static_cast<size_t>(i)].clear();
    }
    m_params.clear();
}

void TGDMManager::ClearAtoBCalculators()
{
    m_atoBList.clear();
}

void TGDMManager::ClearChannelCalculators(int i)
{
    if (i >= 1 && i <= 6)
        m_lists[static_cast<size_t>(i)].clear();
}

const std::vector<std::unique_ptr<TGDMCalculator>>& TGDMManager::Calculators(int ordinal) const
{
    return ordinal >= 1 && ordinal <= 6 ? m_lists[static_cast<size_t>(ordinal)] : emptyList();
}

QList<TGDMCalcListEntry> TGDMManager::GetCalculatorList() const
{
    QList<TGDMCalcListEntry> list;
    // Entries hold raw pointers owned by the lists. They remain valid only until those lists are
    // cleared or rebuilt, for example by SetCalcRecords or ClearCalculators.
    auto add = [&list](const std::unique_ptr<TGDMCalculator>& c) {
        list.append({c->Caption() + u'(' + c->VarName() + u')', c.get()});
    };
    // Unlike forEachCurrentCalculator, this lists both modes.
    for (int i = 1; i <= 6; ++i)
        for (const auto& c : m_lists[static_cast<size_t>(i)])
            add(c);
    for (const auto& c : m_atoBList)
        add(c);
    return list;
}

TLightVarNameLists TGDMManager::GetVarNames() const
{
    TLightVarNameLists list;
    forEachCurrentCalculator([&list](const TGDMCalculator& c) {
        list.append({c.Socket(), c.VarName(), c.Caption(), c.UnitName()});
    });
    return list;
}

bool TGDMManager::ChannelHasSensor(int i) const
{
    return m_channels.Flagged(i);
}

void TGDMManager::SetChannelHasSensor(int i, bool hasSensor)
{
    m_channels.SetFlag(i, hasSensor);
}

int TGDMManager::SensorOrdinal(int i) const
{
    return m_channels.CountReporting(i, m_needSensorID);
}

TGDMParam TGDMManager::GetParam(int i) const
{
    return i >= 0 && i < m_params.size() ? m_params[i] : TGDMParam{};
}

void TGDMManager::SetParam(int i, const TGDMParam& param)
{
    // An out-of-range index is ignored. The stored record is replaced whole, but calculators
    // receive only its value, matched by id.
    if (i < 0 || i >= m_params.size())
        return;
    m_params[i] = param;
    forEachCurrentCalculator([&param](TGDMCalculator& c) {
        for (int j = 0; j < c.ParamCount(); ++j)
            if (c.GetParam(j).id == param.id)
                c.SetParamValue(j, param);
    });
}

void TGDMManager::ResetCalculators()
{
    forEachCurrentCalculator([](TGDMCalculator& c) { c.Reset(); });
}

void TGDMManager::SetCalcRecords(const TGDMCalcRecordList& records)
{
    // The copy is taken before clearing so the user's values can be restored onto the rebuilt
    // calculators.
    const QVector<TGDMParam> previous = m_params;
    m_params.clear();
    m_syncList.clear();
    m_calcRecords = records;

    if (!m_atoB) {
        // List i is emptied before channel i adds at ordinal n. Because n counts channels in 1..i,
        // it never exceeds i, so list n was already emptied in this pass or an earlier one.
        for (int i = 1; i <= 6; ++i) {
            m_lists[static_cast<size_t>(i)].clear();
            if (!ChannelHasSensor(i))
                continue;
            const int n = SensorOrdinal(i);
            for (const TGDMCalcRecord& r : records)
                AddCalculator(n, r.MeasureType, r.BlockType, r.CalcType);
        }
    } else {
        // Every record is added once with ordinal 0, which AddCalculator ignores in this mode.
        m_atoBList.clear();
        for (const TGDMCalcRecord& r : records)
            AddCalculator(0, r.MeasureType, r.BlockType, r.CalcType);
    }

    // A workbook opened while its photogates are unplugged builds no calculator; its
    // parameter values are kept so that saving it again does not lose them.
    if (m_params.isEmpty() && !records.isEmpty()) {
        m_params = previous;
        return;
    }
    // Each rebuilt parameter whose id was held before gets its whole previous record back through
    // SetParam, which also pushes the value into the current calculators. For example, a held
    // value of 0.02 replaces the INI default of 1.0.
    for (int i = 0; i < m_params.size(); ++i) {
        const int old = findParam(previous, m_params[i].id);
        if (old >= 0)
            SetParam(i, previous[old]);
    }
}

void TGDMManager::RefreshSensors()
{
    // The flags are set first so that ChannelHasSensor inside SetCalcRecords sees the collector's
    // present channels.
    m_channels.FlagFromLibrary(m_needSensorID);
    SetCalcRecords(m_calcRecords);
}

bool TGDMManager::CheckSensor(QString& message)
{
    message.clear();
    if (m_atoB) {
        // The check passes without asking when both gates are already chosen or no A-to-B
        // calculator exists.
        if ((m_gateAChannel != 0 && m_gateBChannel != 0) || m_atoBList.empty())
            return true;
        int gateA = m_gateAChannel;
        int gateB = m_gateBChannel;
        // The chooser starts from the current channels, and they are stored only on success, so
        // Cancel keeps the earlier choice. A missing chooser fails the check.
        if (!m_gateChooser || !m_gateChooser(gateA, gateB))
            return false;
        m_gateAChannel = gateA;
        m_gateBChannel = gateB;
        return true;
    }
    // An empty list 1 means no calculator was built, so there is nothing to check.
    if (m_lists[1].empty())
        return true;
    if (m_channels.CountReporting(6, m_needSensorID) > 0)
        return true;
    const TCalcSensorIDs ids = m_channels.SensorIDs();
    // A needed sensor id other than the photogate or drop counter fails the check with an empty
    // message.
    if (m_needSensorID == ids.Photogate)
        message = LangTexts().UGDMWizard_LinkPhotoGate;
    else if (m_needSensorID == ids.DropCounter)
        message = LangTexts().UGDMWizard_LinkDrop;
    return false;
}

void TGDMManager::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    if (!element)
        return;
    xml.WriteInt(element, QStringLiteral("ExprType"), m_exprType);
    xml.WriteString(element, QStringLiteral("BlockType"), m_blockType);
    xml.WriteBool(element, QStringLiteral("IsAtoB"), m_atoB);
    xml.WriteInt(element, QStringLiteral("NeedSensorID"), m_needSensorID);
    xml.WriteInt(element, QStringLiteral("TriggerSocket"), TriggerSocket());
    xml.WriteBool(element, QStringLiteral("SyncAllTime"), m_syncAllTime);
    xml.WriteInt(element, QStringLiteral("SyncAllTimeIndex"), m_syncAllTimeIndex);
    // The records are saved rather than the built calculators, so calculations for unplugged gates
    // survive a save.
    TXmlElement* records = xml.AddChild(element, QStringLiteral("GDMCalcRecords"));
    for (const TGDMCalcRecord& r : m_calcRecords) {
        TXmlElement* e = xml.AddChild(records, QStringLiteral("GDMCalcRecord"));
        xml.WriteString(e, QStringLiteral("MeasureType"), r.MeasureType);
        xml.WriteString(e, QStringLiteral("CalcType"), r.CalcType);
        xml.WriteString(e, QStringLiteral("BlockType"), r.BlockType);
    }
    TXmlElement* params = xml.AddChild(element, QStringLiteral("ParamS"));
    for (const TGDMParam& p : m_params) {
        TXmlElement* e = xml.AddChild(params, QStringLiteral("Param"));
        xml.WriteInt(e, QStringLiteral("id"), p.id);
        xml.WriteString(e, QStringLiteral("Caption"), p.Caption);
        xml.WriteString(e, QStringLiteral("varName"), p.varName);
        xml.WriteString(e, QStringLiteral("UnitName"), p.UnitName);
        xml.WriteString(e, QStringLiteral("Description"), p.Description);
        xml.WriteInt(e, QStringLiteral("ParamType"), p.ParamType);
        xml.WriteFloat(e, QStringLiteral("value"), p.value);
    }
}

void TGDMManager::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    // The skip list is cleared before the null check, so a null element leaves an empty list and
    // every setting unchanged.
    m_skippedKinds.clear();
    if (!element)
        return;
    m_exprType = xml.ReadInt(element, QStringLiteral("ExprType"), 0);
    m_blockType = xml.ReadString(element, QStringLiteral("BlockType"), QString());
    m_atoB = xml.ReadBool(element, QStringLiteral("IsAtoB"), false);
    // A missing "NeedSensorID" falls back to the photogate id of the sensor source.
    m_needSensorID = xml.ReadInt(element, QStringLiteral("NeedSensorID"), m_channels.SensorIDs().Photogate);
    m_triggerSocket.store(xml.ReadInt(element, QStringLiteral("TriggerSocket"), 0));
    m_syncAllTime = xml.ReadBool(element, QStringLiteral("SyncAllTime"), false);
    m_syncAllTimeIndex = xml.ReadInt(element, QStringLiteral("SyncAllTimeIndex"), -1);

    TGDMCalcRecordList records;
    const TXmlElement* recordList = xml.FindChild(element, QStringLiteral("GDMCalcRecords"));
    for (int i = 0; recordList && i < recordList->ChildCount(); ++i) {
        const TXmlElement* e = recordList->Child(i);
        TGDMCalcRecord r{xml.ReadString(e, QStringLiteral("MeasureType"), QString()),
                         xml.ReadString(e, QStringLiteral("CalcType"), QString()),
                         xml.ReadString(e, QStringLiteral("BlockType"), QString())};
        // A calculation no kind bears is left out and reported; the rest loads.
        const QString name = GDMCalcClassName(r.MeasureType, r.CalcType, r.BlockType);
        // Contains ignores letter case, as the registry lookup does.
        if (GDMCalcRegistry().Contains(name))
            records.append(r);
        else
            m_skippedKinds.append(name);
    }
    QVector<TGDMParam> params;
    const TXmlElement* paramList = xml.FindChild(element, QStringLiteral("ParamS"));
    for (int i = 0; paramList && i < paramList->ChildCount(); ++i) {
        const TXmlElement* e = paramList->Child(i);
        TGDMParam p;
        p.id = xml.ReadInt(e, QStringLiteral("id"), 0);
        p.Caption = xml.ReadString(e, QStringLiteral("Caption"), QString());
        p.varName = xml.ReadString(e, QStringLiteral("varName"), QString());
        p.UnitName = xml.ReadString(e, QStringLiteral("UnitName"), QString());
        p.Description = xml.ReadString(e, QStringLiteral("Description"), QString());
        // These XML defaults are ParamType 0 and value 0.0, which differ from the INI defaults of
        // 3 and 1.0.
        p.ParamType = static_cast<std::uint8_t>(xml.ReadInt(e, QStringLiteral("ParamType"), 0));
        p.value = xml.ReadFloat(e, QStringLiteral("value"), 0.0);
        params.append(p);
    }
    // The records and parameters are stored before RefreshSensors. SetCalcRecords then takes these
    // loaded parameters as the previous values and restores them onto the rebuilt calculators.
    m_calcRecords = records;
    m_params = params;
    RefreshSensors();
    // This runs after the rebuild, and an empty skip list shows nothing.
    ReportUnknownCalculators(m_skippedKinds);
}

} // namespace qlx
