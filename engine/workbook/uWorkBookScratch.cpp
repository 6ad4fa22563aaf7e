// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uWorkBookScratch.h"

#include "TWorkBook.h"
#include "TWorkBookDocument.h"
#include "engine/core/XmlWriter.h"
#include "engine/core/uAppXML.h"

#include <QFile>

namespace qlx {

// Opens path with truncation, so an earlier file there is replaced; if it cannot be opened,
// nothing is written and EXmlError is thrown.
void SaveWorkBookScratchFile(TWorkBook& workbook, const QString& path, bool withData)
{
    TXML xml(kWorkBookRoot);
    workbook.SaveToXml(xml, withData);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EXmlError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()).toStdString());
    // flush runs only when the document was written completely; checking file.error() after close
    // also catches errors that close reports.
    const bool written = WriteXmlDocument(file, *xml.Root(), xml.CodePage()) && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        // The error text is read before remove, because remove can replace it with its own.
        const QString why = file.errorString();
        file.remove();
        throw EXmlError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, why).toStdString());
    }
}

// The whole document tree is built before packing starts, and the writer lambda borrows that tree
// by reference instead of taking a text copy.
TMadeMember WorkBookZipMember(TWorkBook& workbook, const QString& name, bool withData, const QString& password)
{
    TXML xml(kWorkBookRoot);
    workbook.SaveToXml(xml, withData);
    return MakeZipMember(name, password,
                         [&xml](QIODevice& device) { return WriteXmlDocument(device, *xml.Root(), xml.CodePage()); });
}

} // namespace qlx
