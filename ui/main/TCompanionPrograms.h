// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qlx {

// The programs the start window starts: the read-out tool, the camera program and
// the sound program. Their file names are settings ([Config] SiphonProgram,
// CamviewProgram, WavescopeProgram of setup.ini); a name without a folder is looked
// up in the program folder.
enum class TCompanion { Siphon, Camview, Wavescope };

QString CompanionProgramPath(TCompanion program);
// Starts the program with no arguments and does not wait; false when the file is not
// there or cannot be run.
bool StartCompanionProgram(TCompanion program);

} // namespace qlx
