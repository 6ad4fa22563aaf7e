// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ICalcSensorSource.h"
#include "TGDMCalculator.h"
#include "engine/core/uAppXML.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace qlx {

// One chosen photogate calculation: measuring mode ("A" or "AB"), quantity word, shade word.
struct TGDMCalcRecord {
    QString MeasureType;
    QString CalcType;
    QString BlockType;
};
using TGDMCalcRecordList = QVector<TGDMCalcRecord>;

// A slot position offered for time synchronisation, with the caption of its calculation.
struct TGDMSync {
    int Slot = 0;
    QString Caption;
};
using TGDMSyncList = QVector<TGDMSync>;

// A derived variable handed to the sensor-slot table.
struct TLightVarNameEx {
    int Slot = 0;
    QString VarName;
    QString Caption;
    QString UnitName;
};
using TLightVarNameLists = QVector<TLightVarNameEx>;

// One line of the calculator list: caption + "(" + variable name + ")" and its calculator.
struct TGDMCalcListEntry {
    QString Text;
    TGDMCalculator* Calculator = nullptr;
};

// Asks the user for the collector channels (1..6) of gates A and B; false on Cancel.
using TGdmGateChooser = std::function<bool(int& gateA, int& gateB)>;

// The photogate calculations of an experiment: the chosen records, the calculators
// built from them for every photogate (or drop counter) on the collector, the merged
// parameters with the user's values, the wizard's trigger and synchronisation
// choices, and the derived variables the calculators contribute. Stored in the
// workbook file as the section "GDMMANAGE".
class TGDMManager : public IXmlStorable {
public:
    // Derived slots 7..30 hold four photogates; a fifth would reach the rotation range.
    static constexpr int kMaxDerivedSensors = 4;

    explicit TGDMManager(const ICalcSensorSource* sensors = nullptr, TGdmGateChooser gateChooser = {});
    ~TGDMManager() override;
    TGDMManager(const TGDMManager&) = delete;
    TGDMManager& operator=(const TGDMManager&) = delete;

    void SetSensorSource(const ICalcSensorSource* sensors) { m_channels.SetSource(sensors); }
    void SetGateChooser(TGdmGateChooser chooser) { m_gateChooser = std::move(chooser); }
    static QString ElementName() { return QStringLiteral("GDMMANAGE"); }

    void AddCalculator(int ordinal, const QString& measureType, const QString& blockType, const QString& calcType);
    // Empties the calculators of the current mode and the parameters.
    void ClearCalculators();
    void ClearAtoBCalculators();
    void ClearChannelCalculators(int i);

    // Per-sensor lists 1..6 first, then the A-to-B list.
    QList<TGDMCalcListEntry> GetCalculatorList() const;
    // The derived variables of the current mode.
    TLightVarNameLists GetVarNames() const;

    bool ChannelHasSensor(int i) const;
    void SetChannelHasSensor(int i, bool hasSensor);
    // Channels 1..i whose sensor is NeedSensorID.
    int SensorOrdinal(int i) const;

    TGDMParam GetParam(int i) const;
    int ParamCount() const { return static_cast<int>(m_params.size()); }
    // Stores the record as parameter i and copies its value into every calculator
    // parameter with the same id.
    void SetParam(int i, const TGDMParam& param);

    void ResetCalculators();
    // Stores the records and rebuilds the calculators; a record naming no kind raises
    // EClassNotFound (the calculators built before it stay).
    void SetCalcRecords(const TGDMCalcRecordList& records);
    // Sets the sensor flags from the collector's channels, then rebuilds.
    void RefreshSensors();
    // The start check; may ask for the gate channels in A-to-B mode.
    bool CheckSensor(QString& message);

    void SetAtoB(bool atoB) { m_atoB = atoB; }
    void SetBlockType(const QString& blockType) { m_blockType = blockType; }
    void SetExprType(int exprType) { m_exprType = exprType; }
    void SetGateAChannel(int channel) { m_gateAChannel = channel; }
    void SetGateBChannel(int channel) { m_gateBChannel = channel; }
    void SetSyncAllTime(bool sync) { m_syncAllTime = sync; }
    void SetSyncAllTimeIndex(int index) { m_syncAllTimeIndex = index; }
    void SetTriggerSocket(int slot) { m_triggerSocket.store(slot); }
    void SetNeedSensorID(int id) { m_needSensorID = id; }

    bool AtoB() const { return m_atoB; }
    const QString& BlockType() const { return m_blockType; }
    int ExprType() const { return m_exprType; }
    int GateAChannel() const { return m_gateAChannel; }
    int GateBChannel() const { return m_gateBChannel; }
    bool SyncAllTime() const { return m_syncAllTime; }
    int SyncAllTimeIndex() const { return m_syncAllTimeIndex; }
    const TGDMSyncList& SyncList() const { return m_syncList; }
    // Read by the sample filter on the acquisition thread.
    int TriggerSocket() const { return m_triggerSocket.load(); }
    int NeedSensorID() const { return m_needSensorID; }
    const TGDMCalcRecordList& CalcRecords() const { return m_calcRecords; }
    const QVector<TGDMParam>& Params() const { return m_params; }

    // The calculators of sensor ordinal 1..6, and of the A-to-B list.
    const std::vector<std::unique_ptr<TGDMCalculator>>& Calculators(int ordinal) const;
    const std::vector<std::unique_ptr<TGDMCalculator>>& AtoBCalculators() const { return m_atoBList; }
    // Class names skipped by the last load because no kind bears them.
    const QStringList& SkippedKinds() const { return m_skippedKinds; }

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    template <typename Fn>
    void forEachCurrentCalculator(Fn fn) const;

    TCalcChannels m_channels;
    TGdmGateChooser m_gateChooser;

    std::array<std::vector<std::unique_ptr<TGDMCalculator>>, 7> m_lists;
    std::vector<std::unique_ptr<TGDMCalculator>> m_atoBList;
    bool m_atoB = false;
    int m_gateBChannel = 0;
    int m_gateAChannel = 0;
    int m_exprType = 0;
    QString m_blockType;
    QVector<TGDMParam> m_params;
    TGDMCalcRecordList m_calcRecords;
    bool m_syncAllTime = false;
    int m_syncAllTimeIndex = 0;
    TGDMSyncList m_syncList;
    std::atomic<int> m_triggerSocket{0};
    int m_needSensorID = 0;
    QStringList m_skippedKinds;
};

} // namespace qlx
