// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qlx {

// File names that a workbook file carries (report, guide, picture and video panels)
// are opened inside the experiment's own folder. A name from a file is therefore
// taken only when it is a bare name: no folder part, no drive, not "." or "..".
// The empty name (no file) is accepted.
bool IsBareFileName(const QString& name);

// The name when it is bare, else the empty name.
QString BareFileNameOrEmpty(const QString& name);

} // namespace qlx
