// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qlx {

// The style sheet of a skin: AppDir + "skins/" + SkinName(index) + ".qss". Indexes
// without a skin of their own give the blue one, as SkinName does.
QString SkinStyleSheetPath(int skinIndex);

} // namespace qlx
