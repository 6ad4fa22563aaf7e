// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QString;

namespace qlx {

// The environment variable that asks the program to report its start window's first
// paint and end: the start-up benchmark starts the real program with it set.
inline constexpr char kFirstPaintProbeVariable[] = "QLX_EXIT_AFTER_FIRST_PAINT";

// When the variable is set, the first paint of the top-level window named `windowName`
// is written to standard output as "first-paint <ns>" (the monotonic clock, as
// std::chrono::steady_clock reads it), followed by "loaded <path>" for each shared
// object the process has loaded and "loaded-end"; the message loop then ends as after the
// exit action. Watched from before the window exists: the start window can paint
// while it is still being made. Without the variable nothing is watched. Answers
// whether the window is watched.
bool WatchFirstPaint(const QString& windowName);

} // namespace qlx
