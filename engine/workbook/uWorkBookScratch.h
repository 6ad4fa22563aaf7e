// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qlx {

class TWorkBook;

// The workbook file written as a scratch copy, one that is packed and removed again at
// once: straight into `path`, without the sync that a file kept for the user needs (a
// long recording's text is hundreds of megabytes, and only the package has to reach
// the disk). The same bytes as TWorkBook::SaveToFile. A failed write removes what it
// wrote and throws EXmlError.
void SaveWorkBookScratchFile(TWorkBook& workbook, const QString& path, bool withData);

} // namespace qlx
