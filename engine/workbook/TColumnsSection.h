// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/columns/TDataTable.h"
#include "engine/core/uAppXML.h"

#include <map>
#include <vector>

namespace qlx {

class TColumnManager;

// The rows of the "Columns" section as a file is parsed, kept by their "DATA"
// element: long recordings are read without an element for each row.
class TParsedColumnRows : private IXmlRecordReader {
public:
    // The document hands the rows here while it parses.
    void Prepare(TXML& xml);
    // Rows kept in pieces of a fixed size, so that a long recording is never moved
    // while it grows.
    using TPieces = std::vector<std::vector<TStagedRow>>;
    // The rows parsed under `data`, handed over once; false when none were.
    bool Take(const TXmlElement* data, TPieces& rows);

private:
    void BeginParse() override;
    void Record(const TXmlElement& element, const TXmlRecord& record) override;
    bool TakesKeyValues() const override { return true; }
    void KeyValue(const TXmlElement& element, qint64 key, double value) override;

    void add(const TXmlElement& element, TStagedRow row);

    std::map<const TXmlElement*, TPieces> m_parsedRows;
    const TXmlElement* m_lastElement = nullptr;
    TPieces* m_lastPieces = nullptr;
};

// The "Columns" section of the workbook file: one "Column" element per column in
// list order, with its rows under "DATA" when saved with data.
class TColumnsSection : public IXmlStorable {
public:
    // A stored run number above this reads as 0.
    static constexpr int kMaxCollectOrder = 16;

    explicit TColumnsSection(TColumnManager& columns)
        : m_columns(columns)
        , m_rows(&m_ownRows)
    { }
    // Takes the rows a document gathered while it was parsed.
    TColumnsSection(TColumnManager& columns, TParsedColumnRows& rows)
        : m_columns(columns)
        , m_rows(&rows)
    { }

    // Rows are not held as elements: a document saved to a file gets them written
    // straight from the columns, and a file loaded through PrepareLoad hands them
    // over one by one while it is parsed.
    void PrepareLoad(TXML& xml) { m_rows->Prepare(xml); }

    // Without data, TEMP columns are left out and the others are written without rows
    // and with CollectOrder 0.
    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    // Creates and registers a column for every child, in file order (a formula column
    // links only to columns before it); rows are read only with data.
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    TColumnManager& m_columns;
    TParsedColumnRows m_ownRows;
    TParsedColumnRows* m_rows;
};

} // namespace qlx
