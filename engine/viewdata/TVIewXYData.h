// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TViewColumnReader.h"

namespace qlx {

class TColumnManager;

// A 2-D series' reader: pairs the rows of an X and a Y column by time key and
// remembers how far it has paired.
class TVIewXYData {
public:
    explicit TVIewXYData(TColumnManager& manager);

    // True when both keys' columns exist.
    bool Bind(const QString& xKey, const QString& yKey);
    // The pairs of rows added since the last call. A row is passed over only once it
    // has been paired or can no longer be (the other column is already past its time
    // key); a row whose partner has not arrived yet is paired on a later call.
    // A pair that follows a pause of its run is marked as a break.
    void ReadNew(TXYRealArray& pairs);

    QString XName() const { return AxisName(m_x); }
    QString YName() const { return AxisName(m_y); }
    QString XUnit() const { return AxisUnit(m_x); }
    QString YUnit() const { return AxisUnit(m_y); }
    double XMax() const { return m_x.Column ? m_x.Column->Max() : 0.0; }
    double XMin() const { return m_x.Column ? m_x.Column->Min() : 0.0; }
    double YMax() const { return m_y.Column ? m_y.Column->Max() : 0.0; }
    double YMin() const { return m_y.Column ? m_y.Column->Min() : 0.0; }
    void Rewind();

    const TColumnPtr& XColumn() const { return m_x.Column; }
    const TColumnPtr& YColumn() const { return m_y.Column; }

private:
    static QString AxisName(const TViewColumnReader& reader);
    static QString AxisUnit(const TViewColumnReader& reader);

    TColumnManager& m_manager;
    TViewColumnReader m_x;
    TViewColumnReader m_y;
    // The time key of the last pair delivered, for the pause marks.
    bool m_paired = false;
    std::uint32_t m_lastPairTime = 0;
};

} // namespace qlx
