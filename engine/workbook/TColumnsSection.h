#pragma once

#include "TDataTable.h"
#include "uAppXML.h"

#include <map>
#include <vector>

namespace qlx {

class TColumnManager;

// The "Columns" section of the workbook file: one "Column" element per column in
// list order, with its rows under "DATA" when saved with data.
class TColumnsSection : public IXmlStorable, private IXmlRecordReader {
public:
    // A stored run number above this reads as 0.
    static constexpr int kMaxCollectOrder = 16;

    explicit TColumnsSection(TColumnManager& columns) : m_columns(columns) {}

    // Rows are not held as elements: a document saved to a file gets them written
    // straight from the columns, and a file loaded through PrepareLoad hands them
    // over one by one while it is parsed.
    void PrepareLoad(TXML& xml);

    // Without data, TEMP columns are left out and the others are written without rows
    // and with CollectOrder 0.
    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    // Creates and registers a column for every child, in file order (a formula column
    // links only to columns before it); rows are read only with data.
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    void BeginParse() override;
    void Record(const TXmlElement& element, const TXmlRecord& record) override;

    TColumnManager& m_columns;
    // Rows read during parsing, by their "DATA" element.
    std::map<const TXmlElement*, std::vector<TDataItem>> m_parsedRows;
    const TXmlElement* m_lastElement = nullptr;
    std::vector<TDataItem>* m_lastRows = nullptr;
};

} // namespace qlx
