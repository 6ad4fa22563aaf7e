// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The command line as a program reads it before any window, folder or setting is
// touched: "--version" and "--help" print their text and end the program.

namespace qlx {

struct TProgramInfo {
    const char* Name;    // the command's file name, "qlx" or "siphon"
    const char* Version; // the release, "1.0.0"
    const char* Usage;   // the lines after "Usage: ", the arguments the command takes
    const char* About;   // what the program does, and what its arguments mean
};

// Prints the version or the help to standard output when an argument asks for it
// and returns true: the program then ends with exit code 0.
bool PrintInfoOption(int argc, const char* const* argv, const TProgramInfo& info);

} // namespace qlx
