// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uCommandLine.h"

#include <cstdio>
#include <cstring>

namespace qlx {

bool PrintInfoOption(int argc, const char* const* argv, const TProgramInfo& info)
{
    // Arguments are checked in order from index 1, past the program name, so whichever of
    // "--version" and "--help" comes first decides: "--help --version" prints only the help. Any
    // other argument is ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", info.Name, info.Version);
            std::fflush(stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            // An empty Usage drops the space after the name: Name "qlx" with Usage "" prints
            // "Usage: qlx". The flush puts the text out before the caller ends the program.
            std::printf("Usage: %s%s%s\n%s\n\n"
                        "      --help     display this help and exit\n"
                        "      --version  output version information and exit\n",
                        info.Name, *info.Usage ? " " : "", info.Usage, info.About);
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

} // namespace qlx
