// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "engine/core/uZipArchive.h"

namespace qlx {

class TWorkBook;

// The workbook file written as a scratch copy, one that is packed and removed again at
// once: straight into `path`, without the sync that a file kept for the user needs (a
// long recording's text is hundreds of megabytes, and only the package has to reach
// the disk). The same bytes as TWorkBook::SaveToFile. A failed write removes what it
// wrote and throws EXmlError.
void SaveWorkBookScratchFile(TWorkBook& workbook, const QString& path, bool withData);

// The same bytes as a package member named `name`, deflated while they are spelt and
// never written out: a long recording's text, hundreds of megabytes, is held only in
// its deflated form, and with a password encrypted as it is deflated. Throws
// EZipError, or ECancelled when the calling thread's work is cancelled.
TMadeMember WorkBookZipMember(TWorkBook& workbook, const QString& name, bool withData,
                              const QString& password = QString());

} // namespace qlx
