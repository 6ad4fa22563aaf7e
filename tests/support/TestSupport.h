#pragma once

#include <QString>

namespace qlxtest {

// Folder of the built programs, run-time libraries and copied resources.
QString binDir();
// Root of the source tree (fixtures live under tests/).
QString sourceDir();

} // namespace qlxtest
