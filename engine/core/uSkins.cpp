#include "uSkins.h"

#include "TGlobals.h"

namespace qlx {

QString SkinStyleSheetPath(int skinIndex)
{
    return Globals().AppDir + QStringLiteral("skins/") + SkinName(skinIndex) + QStringLiteral(".qss");
}

} // namespace qlx
