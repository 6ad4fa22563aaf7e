// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace qlxtest {

// How many times longer a bounded wait may take in this build: a sanitizer build
// runs several times slower, more so on a loaded machine, and a bound that is
// generous for the plain build can end a wait that would have succeeded. Only
// bounds are scaled, never what a test checks or the pace of a run.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr int kPatience = 5;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
inline constexpr int kPatience = 5;
#else
inline constexpr int kPatience = 1;
#endif
#else
inline constexpr int kPatience = 1;
#endif

// A bound on a wait, stretched for a sanitizer build.
template <class Duration>
constexpr Duration Patient(Duration limit)
{
    return limit * kPatience;
}

// Folder of the built programs, run-time libraries and copied resources.
QString binDir();
// Root of the source tree (fixtures live under tests/).
QString sourceDir();

// The whole file, or an empty array when it cannot be read.
QByteArray ReadFile(const QString& path);
// Writes the whole file (making its folder) and gives its path; a file that cannot be
// written fails the test and gives an empty path.
QString WriteFile(const QString& path, const QByteArray& content);

} // namespace qlxtest
