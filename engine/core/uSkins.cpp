// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uSkins.h"

#include "TGlobals.h"

namespace qlx {

QString SkinStyleSheetPath(int skinIndex)
{
    return Globals().AppDir + QStringLiteral("skins/") + SkinName(skinIndex) + QStringLiteral(".qss");
}

} // namespace qlx
