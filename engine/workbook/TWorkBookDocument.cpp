// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TWorkBookDocument.h"

namespace qlx {

TWorkBookDocument::TWorkBookDocument()
    : m_xml(kWorkBookRoot)
{ }

void TWorkBookDocument::Read(const QString& path)
{
    // Rows go beside the document while it is parsed; a file that turns out malformed
    // throws, and whatever was gathered is dropped at the next parse.
    m_rows.Prepare(m_xml);
    m_xml.LoadFromFile(path);
    m_xml.SetRecordReader({}, nullptr);
}

bool TWorkBookDocument::ReadStream(IByteSource& source)
{
    m_rows.Prepare(m_xml);
    const bool read = m_xml.LoadFromStream(source);
    m_xml.SetRecordReader({}, nullptr);
    return read;
}

} // namespace qlx
