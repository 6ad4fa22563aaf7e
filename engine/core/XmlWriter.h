// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Saving has its own byte-exact rules (escapes, code page, streamed rows), so they sit together here.

#include "uAppXML.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace qlx {

// The document text of `root` and its children (element children, then what its
// child writer streams), after the prolog. Values are written in ASCII: the five XML
// specials as named entities and every byte >= 128 of the value in the 8-bit code
// page `codePage` as "&#xhh;".
QByteArray XmlDocumentText(const TXmlElement& root, const QString& codePage);
// The same text handed to `device` in pieces, so a long recording is never held
// twice in memory. False when the device did not take all of it.
bool WriteXmlDocument(QIODevice& device, const TXmlElement& root, const QString& codePage);

} // namespace qlx
