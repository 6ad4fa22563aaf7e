// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TBaseSerie.h"
#include "engine/viewdata/TViewData.h"

#include <QStringList>

#include <memory>

namespace qlx {

// The columns of a data grid ("GRID" and "DLL" views), merged by time key.
class TGridSerie : public TBaseSerie {
public:
    explicit TGridSerie(TColumnManager& columns);

    QStringList GridColumns; // variable keys, one per grid column

    TViewData* Reader() const { return m_reader.get(); }

    // False when there are no keys.
    bool Bind() override;
    // Releases the merger and empties the key list.
    void Unbind() override;
    // Releases the merger and binds again with the same keys.
    void Reset() override;
    void FetchData(TViewForm* window) override;
    void Rewind() override;

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    std::unique_ptr<TViewData> m_reader;
};

} // namespace qlx
