// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/uAppXML.h"

#include <QString>

namespace qlx {

// The sampling mode in which every kept sample goes with a number the person types
// (a volume for Boyle's law, a distance, a count of drops), and the column those
// numbers sit in.
//
// The numbers are a user-edited column like any other, so a reader that does not
// know the "TypedSamples" section still opens them as a column of the table; the
// section only says which column they are and whether the mode is on.
class TTypedSamples : public IXmlStorable {
public:
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    // The column of the typed values; empty until the mode was first set up.
    QString VarName() const { return m_varName; }
    void SetVarName(const QString& varName) { m_varName = varName; }
    bool Empty() const { return m_varName.isEmpty(); }

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    // A missing section leaves the mode off and no column named.
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    bool m_active = false;
    QString m_varName;
};

} // namespace qlx
