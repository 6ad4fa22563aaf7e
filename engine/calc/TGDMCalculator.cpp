// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TGDMCalculator.h"

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"

namespace qlx {

// The arrays are filled here as well as in Reset because a base constructor cannot reach a kind's
// Reset override. The counters already start at 0 from their initialisers.
TGDMCalculator::TGDMCalculator()
{
    for (int k = 0; k < 3; ++k)
        m_a1[k] = m_a0[k] = m_b1[k] = m_b0[k] = kEmpty;
}

void TGDMCalculator::Initialize(const QString& className)
{
    m_className = className;
    // Initialize runs after construction, so virtual dispatch reaches the kind's own Reset and
    // clears its extra state before the definition is read.
    Reset();
    LoadDefinition();
}

void TGDMCalculator::Reset()
{
    m_aStarts = m_aEnds = m_bStarts = m_bEnds = 0;
    for (int k = 0; k < 3; ++k)
        m_a1[k] = m_a0[k] = m_b1[k] = m_b0[k] = kEmpty;
}

// Block type 0 always uses slot 0, type 1 alternates between slots 0 and 1, and type 2 cycles
// through 0..2. For example, with type 2 the fifth event of a kind (c = 4) lands in slot 4 % 3 =
// 1.
int TGDMCalculator::slotFor(std::uint32_t c) const
{
    switch (m_blockType) {
    case 0:
        return 0;
    case 1:
        return static_cast<int>(c % 2);
    case 2:
        return static_cast<int>(c % 3);
    default:
        return -1;
    }
}

bool TGDMCalculator::FeedEvent(double& time, std::uint8_t edge, std::uint8_t gate, double&)
{
    // Each gate/edge pair keeps its own counter, so starts and ends are placed in slots
    // independently. A counter advances even when slotFor returns -1.
    if (gate == kGateA && edge == kEdgeStart) {
        const int k = slotFor(m_aStarts);
        if (k >= 0)
            m_a1[k] = time;
        ++m_aStarts;
        return false;
    }
    if (gate == kGateA && edge == kEdgeEnd) {
        // An end with no start since the reset is ignored without counting.
        if (m_a1[0] == kEmpty)
            return false;
        const std::uint32_t c = m_aEnds;
        const int k = slotFor(c);
        bool result = false;
        if (k >= 0) {
            m_a0[k] = time;
            switch (m_blockType) {
            case 0:
                result = !m_atoB;
                break;
            case 1:
                // With block type 1, ends c = 0, 1, 2, 3 give false, true, true, true. When
                // m_evenOnly is set, ends landing in slot 0 never report, so results come only at
                // c = 1, 3, 5, and so on. In A-to-B mode, gate A ends never report.
                result = k == 0 ? (c >= 2 && !m_atoB && !m_evenOnly) : !m_atoB;
                break;
            case 2:
                // With block type 2, ends c = 0, 1, 2, 3 give false, false, true, true. The first
                // result comes at the third end, and every end after that reports.
                result = k == 0 ? (c >= 1 && !m_atoB) : k == 1 ? (c >= 2 && !m_atoB) : !m_atoB;
                break;
            default:
                break;
            }
        }
        ++m_aEnds;
        return result;
    }
    if (gate == kGateB && edge == kEdgeStart) {
        const int k = slotFor(m_bStarts);
        if (k >= 0)
            m_b1[k] = time;
        ++m_bStarts;
        return false;
    }
    if (gate == kGateB && edge == kEdgeEnd) {
        if (m_b1[0] == kEmpty)
            return false;
        const std::uint32_t c = m_bEnds;
        const int k = slotFor(c);
        bool result = false;
        if (k >= 0) {
            m_b0[k] = time;
            switch (m_blockType) {
            case 0:
                // Gate B ends ignore m_atoB and m_evenOnly. The readiness pattern per block type
                // otherwise matches gate A: type 1 first reports at c = 1, and type 2 at c = 2.
                result = true;
                break;
            case 1:
                result = k == 0 ? c > 1 : true;
                break;
            case 2:
                result = k == 0 ? c > 0 : k == 1 ? c > 1 : true;
                break;
            default:
                break;
            }
        }
        ++m_bEnds;
        return result;
    }
    // Any other gate or edge value changes nothing.
    return false;
}

void TGDMCalculator::LoadDefinition()
{
    // The section is the class name given to Initialize. CreateGDMCalculator passes the registered
    // spelling.
    const TIniFile ini(Globals().LanguageDir + QStringLiteral("GDM.ini"));
    const QString& section = m_className;
    m_caption = ini.ReadString(section, QStringLiteral("caption"), QString());
    m_unitName = ini.ReadString(section, QStringLiteral("unitname"), QString());
    m_socket = ini.ReadInteger(section, QStringLiteral("Socket"), 0);
    m_varName = ini.ReadString(section, QStringLiteral("Varname"), QString());
    // Parameter keys carry a 1-based suffix, for example "id1" and "caption1". A missing
    // "paramcount" yields no parameters, and missing keys fall back to ParamType 3 and value 1.0.
    const int count = ini.ReadInteger(section, QStringLiteral("paramcount"), 0);
    m_params.clear();
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        TGDMParam p;
        p.id = ini.ReadInteger(section, QStringLiteral("id") + n, 0);
        p.Caption = ini.ReadString(section, QStringLiteral("caption") + n, QString());
        p.varName = ini.ReadString(section, QStringLiteral("varname") + n, QString());
        p.UnitName = ini.ReadString(section, QStringLiteral("unitname") + n, QString());
        p.Description = ini.ReadString(section, QStringLiteral("Description") + n, QString());
        p.ParamType = static_cast<std::uint8_t>(ini.ReadInteger(section, QStringLiteral("ParamType") + n, 3));
        p.value = ini.ReadFloat(section, QStringLiteral("value") + n, 1.0);
        m_params.append(p);
    }
    if (m_varName.isEmpty())
        ShowInfo(section);
}

TGDMParam TGDMCalculator::GetParam(int i) const
{
    // An out-of-range index yields a default record with id 0 and value 1.0.
    return i >= 0 && i < m_params.size() ? m_params[i] : TGDMParam{};
}

void TGDMCalculator::SetParamValue(int i, const TGDMParam& param)
{
    if (i >= 0 && i < m_params.size())
        m_params[i].value = param.value;
}

bool TGDMCalculator::ParamValue(int n, double* value) const
{
    // On false, *value is left untouched.
    if (n < 1 || n > m_params.size())
        return false;
    *value = m_params[n - 1].value;
    return true;
}

double TGDMCalculator::PeriodFromStarts(std::uint32_t n, double& time) const
{
    // For example, n = 4 gives k = 0, so the result is m_a1[0] - m_a1[1].
    const int k = static_cast<int>((n + 2) % 3); // (n - 1) mod 3 without wrapping at n = 0
    time = m_a1[k];
    return m_a1[k] - m_a1[(k + 1) % 3];
}

// ---------------------------------------------------------------------------------

TGDMCalcRegistry& GDMCalcRegistry()
{
    // This function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static TGDMCalcRegistry registry;
    return registry;
}

QString GDMCalcClassName(const QString& measureType, const QString& calcType, const QString& blockType)
{
    return QStringLiteral("TGDMCalc_") + measureType + u'_' + calcType + u'_' + blockType;
}

std::unique_ptr<TGDMCalculator> CreateGDMCalculator(const QString& className)
{
    QString canonical;
    // Create throws EClassNotFound before any calculator exists. Lookup ignores case, so canonical
    // supplies the registered spelling that Initialize uses as the INI section.
    std::unique_ptr<TGDMCalculator> calculator = GDMCalcRegistry().Create(className, &canonical);
    calculator->Initialize(canonical);
    return calculator;
}

std::unique_ptr<TGDMCalculator> CreateGDMCalculator(const QString& measureType, const QString& calcType,
                                                    const QString& blockType)
{
    // For example, "AB", "X", "2" gives the class name "TGDMCalc_AB_X_2".
    return CreateGDMCalculator(GDMCalcClassName(measureType, calcType, blockType));
}

} // namespace qlx
