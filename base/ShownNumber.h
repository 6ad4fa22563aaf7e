// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Numbers on screen follow the chosen language's decimal separator (Russian writes
// "1,25"); stored files and the texts the program reads back keep the point. Every
// number text shown goes through ShownNumber, the axes' labels among them. The
// program tells which separator its language writes; without that, the point.

#include <QChar>
#include <QString>

namespace qlx {

using TRtDecimalSeparatorSource = QChar (*)();
void SetShownDecimalSeparatorSource(TRtDecimalSeparatorSource source);
QChar ShownDecimalSeparator();

// A number text written with "." (and "," grouping thousands, as format strings
// such as "#,##0.0#" give) in the shown form: with a decimal comma, the groups are
// set apart by a no-break space so that no comma is ever read two ways. Other
// characters (units, letters) stay as they are.
QString ShownNumber(const QString& pointText);

} // namespace qlx
