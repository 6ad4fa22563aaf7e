#include "uSkins.h"

#include "uGlobal.h"

namespace qlx {

QString SkinStyleSheetPath(int skinIndex)
{
    return Globals().AppDir + QStringLiteral("skins/") + SkinName(skinIndex) + QStringLiteral(".qss");
}

} // namespace qlx
