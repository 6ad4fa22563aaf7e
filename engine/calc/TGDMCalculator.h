// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TCalcClassRegistry.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>

namespace qlx {

// One experiment parameter of a photogate calculator (shade width, mass ...). The
// id names the quantity across kinds, so kinds that need the same one share it.
struct TGDMParam {
    std::int32_t id = 0;
    QString Caption;
    QString varName;
    QString UnitName;
    QString Description;
    std::uint8_t ParamType = 3; // carried and stored, not interpreted
    double value = 1.0;
};

// Turns the edge times of a photogate into one physical quantity. The base keeps the
// edge times of up to three blockings per gate and decides when a result is ready;
// each kind sets its block type, may refuse a gate, and computes the value.
//
// Kinds are created through CreateGDMCalculator, which runs Reset and LoadDefinition
// after construction (a constructor cannot reach the kind's own Reset).
class TGDMCalculator {
public:
    static constexpr std::uint8_t kGateA = 1;
    static constexpr std::uint8_t kGateB = 0;
    static constexpr std::uint8_t kEdgeStart = 1; // the beam becomes interrupted
    static constexpr std::uint8_t kEdgeEnd = 0;
    static constexpr double kEmpty = -1.0;

    virtual ~TGDMCalculator() = default;
    TGDMCalculator(const TGDMCalculator&) = delete;
    TGDMCalculator& operator=(const TGDMCalculator&) = delete;

    // Reset, then the definition of the named section of "GDM.ini".
    void Initialize(const QString& className);

    // Counters to 0, every edge time to -1.0.
    virtual void Reset();
    // One edge (time in microseconds; edge 1 start / 0 end; gate 1 A / 0 B). True when
    // a result is ready: value holds it and time its time stamp. The base runs only
    // the slot rule and leaves value alone.
    virtual bool FeedEvent(double& time, std::uint8_t edge, std::uint8_t gate, double& value);

    // Reads the kind's section of LanguageDir + "GDM.ini"; an empty "Varname" is
    // reported with a message box naming the section.
    void LoadDefinition();

    TGDMParam GetParam(int i) const;
    // Copies only the value of the record into parameter i.
    void SetParamValue(int i, const TGDMParam& param);
    // Parameter n (1-based) of the definition; false when the definition has fewer.
    bool ParamValue(int n, double* value) const;
    void SetSlot(int n) { m_socket = n; }
    void SetVarName(const QString& name) { m_varName = name; }

    const QString& ClassName() const { return m_className; }
    const QString& VarName() const { return m_varName; }
    const QString& Caption() const { return m_caption; }
    const QString& UnitName() const { return m_unitName; }
    int Socket() const { return m_socket; }
    int ParamCount() const { return static_cast<int>(m_params.size()); }
    const QVector<TGDMParam>& Params() const { return m_params; }
    std::uint8_t BlockType() const { return m_blockType; }
    bool AtoB() const { return m_atoB; }
    bool EvenOnly() const { return m_evenOnly; }

    // Edge times of slot k (0..2); -1.0 when empty.
    double GateAStartTime(int k) const { return m_a1[k]; }
    double GateAEndTime(int k) const { return m_a0[k]; }
    double GateBStartTime(int k) const { return m_b1[k]; }
    double GateBEndTime(int k) const { return m_b0[k]; }
    std::uint32_t GateAStarts() const { return m_aStarts; }
    std::uint32_t GateAEnds() const { return m_aEnds; }
    std::uint32_t GateBStarts() const { return m_bStarts; }
    std::uint32_t GateBEnds() const { return m_bEnds; }

    // For the three-slot pendulum kinds: with k = (n - 1) mod 3 for the gate A end
    // counter n, the difference in microseconds between the newest start (slot k) and
    // the oldest (slot (k + 1) mod 3); time receives the newest start.
    double PeriodFromStarts(std::uint32_t n, double& time) const;

protected:
    TGDMCalculator();

    std::uint8_t m_blockType = 0;
    bool m_atoB = false;
    bool m_evenOnly = false;

private:
    // Slot for the event kind whose counter is c; -1 for an unknown block type.
    int slotFor(std::uint32_t c) const;

    QString m_className;
    QString m_varName;
    QVector<TGDMParam> m_params;
    QString m_caption;
    QString m_unitName;
    int m_socket = 0;
    double m_a1[3];
    double m_a0[3];
    double m_b1[3];
    double m_b0[3];
    std::uint32_t m_aStarts = 0;
    std::uint32_t m_aEnds = 0;
    std::uint32_t m_bStarts = 0;
    std::uint32_t m_bEnds = 0;
};

using TGDMCalcRegistry = TCalcClassRegistry<TGDMCalculator>;
TGDMCalcRegistry& GDMCalcRegistry();

// Registers the 60 kinds at start-up, in their table order; unregisters them at exit.
void RegisterGDMCalcClasses();
void UnregisterGDMCalcClasses();

// "TGDMCalc_" + measureType + "_" + calcType + "_" + blockType.
QString GDMCalcClassName(const QString& measureType, const QString& calcType, const QString& blockType);
// Creates and sets up the kind of that name; throws EClassNotFound when none bears it.
std::unique_ptr<TGDMCalculator> CreateGDMCalculator(const QString& measureType, const QString& calcType,
                                                    const QString& blockType);
std::unique_ptr<TGDMCalculator> CreateGDMCalculator(const QString& className);

} // namespace qlx
