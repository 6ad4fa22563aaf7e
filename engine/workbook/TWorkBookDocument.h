// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TColumnsSection.h"
#include "engine/core/uAppXML.h"

#include <QString>

namespace qlx {

// The root element of every workbook file.
inline const QString kWorkBookRoot = QStringLiteral("WorkBook");

// A workbook file read whole and checked before any workbook changes, so that an open
// experiment is given up only for a file that can be read. The rows wait beside the
// document until it is loaded into a workbook (once, TWorkBook::Load).
class TWorkBookDocument {
public:
    TWorkBookDocument();
    TWorkBookDocument(const TWorkBookDocument&) = delete;
    TWorkBookDocument& operator=(const TWorkBookDocument&) = delete;

    // Throws EXmlError when the file cannot be read or is not well-formed XML.
    void Read(const QString& path);
    // The file read as its bytes arrive; false when it is not in the form this program
    // writes, and then it is to be read whole with Read.
    bool ReadStream(IByteSource& source);

    TXML& Xml() { return m_xml; }
    TParsedColumnRows& Rows() { return m_rows; }

private:
    TXML m_xml;
    TParsedColumnRows m_rows;
};

} // namespace qlx
