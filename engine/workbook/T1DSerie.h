// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TBaseSerie.h"
#include "engine/viewdata/TViewXData.h"

#include <memory>

namespace qlx {

// The column of a meter view. The meter shows values through its own refresh; the
// series only keeps the column's range and its reader.
class T1DSerie : public TBaseSerie {
public:
    explicit T1DSerie(TColumnManager& columns);

    QString DataColumn; // the variable key
    QString DataUnit;
    double Max = 0.0;
    double Min = 0.0;

    TViewXData* Reader() const { return m_reader.get(); }

    bool Bind() override;
    void Unbind() override;
    void FetchData(TViewForm* window) override;
    void Rewind() override;
    bool KeepInTemplate() const override;

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    std::unique_ptr<TViewXData> m_reader;
};

} // namespace qlx
