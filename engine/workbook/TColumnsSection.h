#pragma once

#include "uAppXML.h"

namespace qlx {

class TColumnManager;

// The "Columns" section of the workbook file: one "Column" element per column in
// list order, with its rows under "DATA" when saved with data.
class TColumnsSection : public IXmlStorable {
public:
    // A stored run number above this reads as 0.
    static constexpr int kMaxCollectOrder = 16;

    explicit TColumnsSection(TColumnManager& columns) : m_columns(columns) {}

    // Without data, TEMP columns are left out and the others are written without rows
    // and with CollectOrder 0.
    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    // Creates and registers a column for every child, in file order (a formula column
    // links only to columns before it); rows are read only with data.
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    TColumnManager& m_columns;
};

} // namespace qlx
