// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A file written beside its target under a temporary name takes the target's place
// whole. What it replaces was the user's: who may read it and which group shares it
// stay as they were. A power cut soon after must find the old file or the new one,
// never a short one, which on the file systems of USB sticks takes a sync of the
// file before the rename and of the folder after it.

#include <QString>

#include <chrono>
#include <functional>

namespace qlx {

// Gives `temporary` the permissions and group of `target` when that is a file (without
// the group's rights when the group cannot be given), syncs it, renames it over
// `target` and syncs the folder. On failure the text says why; `temporary` is left
// for the caller to remove, unless the rename already happened.
bool ReplaceDurably(const QString& temporary, const QString& target, QString* why = nullptr);

// Removes the regular files of `folder` that `isPartial` accepts by name and that were
// last written more than `maxAge` ago: writes cut short by a kill or a power cut. A
// younger one may belong to a writer still at work and stays. Answers how many went.
int RemoveStalePartialFiles(const QString& folder, const std::function<bool(const QString&)>& isPartial,
                            std::chrono::seconds maxAge);

} // namespace qlx
