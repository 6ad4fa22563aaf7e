// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace qlx {

// Lets the start window open packages (its Open action and recent entries).
void InstallExperimentPackage();

} // namespace qlx
