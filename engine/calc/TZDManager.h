// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ICalcSensorSource.h"
#include "TZDCalculators.h"
#include "engine/core/uAppXML.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>
#include <vector>

namespace qlx {

// One chosen rotation calculation: quantity word and device word ("Wheel" or "Gear").
struct TZDCalcRecord {
    QString CalcType;
    QString DeviceType;
};
using TZDCalcRecordList = QVector<TZDCalcRecord>;

// A derived variable handed to the sensor-slot table.
struct TZDVarNameEx {
    int Slot = 0;
    QString VarName;
    QString Caption;
    QString UnitName;
};
using TZDVarNameLists = QVector<TZDVarNameEx>;

// The rotation calculations of an experiment: one calculator per chosen calculation
// for every rotation sensor on the collector, and their derived variables. Stored in
// the workbook file as the section "ZDMANAGER".
class TZDManager : public IXmlStorable {
public:
    // Derived slots 31..54 hold four rotation sensors; a fifth would reach the
    // acceleration range.
    static constexpr int kMaxDerivedSensors = 4;

    explicit TZDManager(const ICalcSensorSource* sensors = nullptr);
    ~TZDManager() override;
    TZDManager(const TZDManager&) = delete;
    TZDManager& operator=(const TZDManager&) = delete;

    void SetSensorSource(const ICalcSensorSource* sensors) { m_channels.SetSource(sensors); }
    static QString ElementName() { return QStringLiteral("ZDMANAGER"); }

    // Slot = ordinal x 6 + the kind's position + 24; the variable name gets the ordinal.
    void AddCalculator(int ordinal, const QString& calcType, const QString& deviceType);
    void ClearCalculators();
    void ClearChannelCalculators(int i);
    TZDVarNameLists GetVarNames() const;
    // Channels 1..i whose sensor is NeedSensorID.
    int SensorOrdinal(int i) const;
    void ResetCalculators();
    // Stores the records and rebuilds; a record naming no kind raises EClassNotFound.
    void SetCalcRecords(const TZDCalcRecordList& records);
    void RefreshSensors();
    // Stores n and sets it on every calculator.
    void SetIntervalCount(int n);
    // Affects calculators created afterwards only.
    void SetParam(double x) { m_param = x; }
    void SetDeviceType(int deviceType) { m_deviceType = deviceType; }
    void SetNeedSensorID(int id) { m_needSensorID = id; }
    bool ChannelHasSensor(int i) const;
    void SetChannelHasSensor(int i, bool hasSensor);
    bool CheckSensor(QString& message) const;

    double Param() const { return m_param; }
    int DeviceType() const { return m_deviceType; }
    int IntervalCount() const { return m_intervalCount; }
    int NeedSensorID() const { return m_needSensorID; }
    const TZDCalcRecordList& CalcRecords() const { return m_calcRecords; }
    const std::vector<std::unique_ptr<TZDCalculator>>& Calculators(int ordinal) const;
    // Class names skipped by the last load because no kind bears them.
    const QStringList& SkippedKinds() const { return m_skippedKinds; }

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    TCalcChannels m_channels;
    std::array<std::vector<std::unique_ptr<TZDCalculator>>, 7> m_lists;
    double m_param = 0.0;
    TZDCalcRecordList m_calcRecords;
    int m_deviceType = 0;
    int m_intervalCount = 0;
    int m_needSensorID = 0;
    QStringList m_skippedKinds;
};

} // namespace qlx
