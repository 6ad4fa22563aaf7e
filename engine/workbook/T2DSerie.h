// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TBaseSerie.h"
#include "engine/viewdata/TVIewXYData.h"
#include "engine/views/TLineInfo.h"

#include <memory>

namespace qlx {

// A line of a 2-D view: the (x, y) pairs of two columns paired by time key.
class T2DSerie : public TBaseSerie {
public:
    explicit T2DSerie(TColumnManager& columns);

    bool Shadow = false;
    bool LineVisible = true;
    std::int32_t LineStyle = 0;
    std::int32_t LineColor = 255;
    std::int32_t LineWeight = 1;
    bool PointVisible = true;
    std::int32_t PointStyle = 6;
    std::int32_t PointColor = 255;
    std::int32_t PointSize = 3;
    // Axis data: unit, variable key (a column's VarName, or "timestamp@"/"count@"
    // followed by one) and caption.
    QString XUnit;
    QString XDataColumn;
    QString XName;
    QString YUnit;
    QString YDataColumn;
    QString YName;
    // Ranges of the columns, taken when bound.
    double XMax = 0.0;
    double XMin = 0.0;
    double YMax = 0.0;
    double YMin = 0.0;

    // Null while unbound.
    TVIewXYData* Reader() const { return m_reader.get(); }

    bool Bind() override;
    void Unbind() override;
    void FetchData(TViewForm* window) override;
    void Rewind() override;
    bool KeepInTemplate() const override;

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    std::unique_ptr<TVIewXYData> m_reader;
};

// The look of a 2-D line, which the serie stores under names of its own (weight,
// style) and the line description under others (width, pen, symbol).
void CopyLineLook(const T2DSerie& from, TLineInfo& to);
void CopyLineLook(const TLineInfo& from, T2DSerie& to);
bool SameLineLook(const T2DSerie& serie, const TLineInfo& line);

} // namespace qlx
