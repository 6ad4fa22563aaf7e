// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Loading has two parsers that must build the same tree, so they and the builder they share sit together here.

#include "uAppXML.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace qlx {

class IByteSource;

// The element tree of a whole document, values decoded from the 8-bit code page
// `codePage`. Files in exactly the form this program writes take a quick path; any
// other well-formed document is read by the general parser. The children of every
// element at `recordPath` go to `recordReader` instead of becoming elements (see
// TXML::SetRecordReader). Throws EXmlError for a malformed document, a DTD or nesting
// beyond reason; `where` (a file path, or empty) starts the message.
std::unique_ptr<TXmlElement> ParseXmlDocument(const QByteArray& data, const QString& codePage, const QString& where,
                                              const QStringList& recordPath, IXmlRecordReader* recordReader);

// The same tree of a document read piece by piece as it arrives, when the document is
// in exactly the form this program writes and within the limits; null otherwise (the
// source may then be left part read), and the caller reads the document whole with
// ParseXmlDocument, which says what is wrong with it. Records handed to
// `recordReader` on the way are void then. Throws only what the source throws.
std::unique_ptr<TXmlElement> ParseXmlStream(IByteSource& source, const QString& codePage, const QStringList& recordPath,
                                            IXmlRecordReader* recordReader);

} // namespace qlx
