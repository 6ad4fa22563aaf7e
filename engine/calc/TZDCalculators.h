// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TCalcClassRegistry.h"

#include <QString>

#include <memory>

namespace qlx {

// Turns successive angle readings (degrees) of a rotation sensor into a derived
// quantity of the device on its axle. One result every IntervalCount readings.
//
// Kinds are created through CreateZDCalculator, which runs Reset and LoadDefinition
// after construction.
class TZDCalculator {
public:
    virtual ~TZDCalculator() = default;
    TZDCalculator(const TZDCalculator&) = delete;
    TZDCalculator& operator=(const TZDCalculator&) = delete;

    // Reset, then the named section of "ZD.ini".
    void Initialize(const QString& className);

    // The next reading becomes the origin; the reading counter runs on.
    virtual void Reset();
    // True when a result is ready in out. The base gives the angle since the origin.
    virtual bool FeedReading(double& reading, double& out);

    // Reads "caption", "unitname", "Socket" and "Varname" from LanguageDir + "ZD.ini".
    void LoadDefinition();

    void SetIntervalCount(int n) { m_intervalCount = n; }
    void SetSlot(int n) { m_socket = n; }
    void SetVarName(const QString& name) { m_varName = name; }
    void SetParam(double x) { m_param = x; }

    const QString& ClassName() const { return m_className; }
    bool Started() const { return m_started; }
    bool HasPrevious() const { return m_hasPrevious; }
    double Previous() const { return m_previous; }
    double Current() const { return m_current; }
    double Origin() const { return m_origin; }
    int Socket() const { return m_socket; }
    const QString& VarName() const { return m_varName; }
    const QString& Caption() const { return m_caption; }
    const QString& UnitName() const { return m_unitName; }
    double Param() const { return m_param; }
    int IntervalCount() const { return m_intervalCount; }
    int ReadingCounter() const { return m_readingCounter; }

protected:
    TZDCalculator() = default;

    bool m_started = false;
    bool m_hasPrevious = false;
    double m_previous = 0.0;
    double m_current = 0.0;
    double m_origin = 0.0;
    double m_param = 0.0;
    int m_intervalCount = 0;

private:
    QString m_className;
    int m_socket = 0;
    QString m_varName;
    QString m_caption;
    QString m_unitName;
    int m_readingCounter = 0;
};

// The angle since the first reading (pulley or gear).
class TZDCalc_Wheel_Angle : public TZDCalculator {
public:
    bool FeedReading(double& reading, double& out) override;
};
class TZDCalc_Gear_Angle : public TZDCalculator {
public:
    bool FeedReading(double& reading, double& out) override;
};
// The arc run by a pulley of radius Param.
class TZDCalc_Wheel_Displacement : public TZDCalculator {
public:
    bool FeedReading(double& reading, double& out) override;
};
// Param times the angle (the rack's travel per degree).
class TZDCalc_Gear_Displacement : public TZDCalculator {
public:
    bool FeedReading(double& reading, double& out) override;
};
// Speeds from the change between the last two results. They divide by IntervalCount,
// so an interval count of 0 gives no result.
class TZDCalc_Wheel_AngleSpeedRadian : public TZDCalculator {
public:
    bool FeedReading(double& reading, double& out) override;
};
class TZDCalc_Wheel_AngleSpeedLaps : public TZDCalculator {
public:
    bool FeedReading(double& reading, double& out) override;
};
class TZDCalc_Wheel_Speed : public TZDCalculator {
public:
    bool FeedReading(double& reading, double& out) override;
};

using TZDCalcRegistry = TCalcClassRegistry<TZDCalculator>;
TZDCalcRegistry& ZDCalcRegistry();

void RegisterZDCalcClasses();
void UnregisterZDCalcClasses();

// "TZDCalc_" + deviceType + "_" + calcType.
QString ZDCalcClassName(const QString& deviceType, const QString& calcType);
// Throws EClassNotFound when no kind bears the name.
std::unique_ptr<TZDCalculator> CreateZDCalculator(const QString& className);

} // namespace qlx
