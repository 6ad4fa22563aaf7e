// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Memory a step takes at its peak, from the kernel's own count: the high-water mark
// of the resident set is reset before the step (writing 5 to /proc/self/clear_refs)
// and read after it. Without the reset, the mark before the step stands in, which
// can only make the growth look smaller than it was.
//
// Under AddressSanitizer or ThreadSanitizer the resident set also holds the
// sanitizer's shadow memory and its quarantine of freed blocks, tens to hundreds of
// MiB that follow the allocations rather than what the code keeps: there the bound is
// not checked (EXPECT_PEAK_BELOW_MIB), and the rest of the test runs as elsewhere.

#include <QByteArray>
#include <QFile>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QLX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QLX_TEST_SANITIZED 1
#endif
#endif

namespace qlxtest {

class TPeakMemory {
public:
    TPeakMemory()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_before = field("VmRSS:");
    }
    // Kibibytes above the resident set at the start.
    qint64 GrowthKiB() const { return field("VmHWM:") - m_before; }
    qint64 GrowthMiB() const { return GrowthKiB() / 1024; }
    // Whether the growth is what the code under test took (not so under a sanitizer).
#ifdef QLX_TEST_SANITIZED
    static constexpr bool kMeasured = false;
#else
    static constexpr bool kMeasured = true;
#endif

private:
    static qint64 field(const char* name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(name))
                return line.mid(static_cast<qsizetype>(qstrlen(name))).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }
    qint64 m_before = 0;
};

} // namespace qlxtest

// The peak growth since `memory` was made stays below `limitMiB`, where it can be measured.
#define EXPECT_PEAK_BELOW_MIB(memory, limitMiB)                                                                        \
    if (!::qlxtest::TPeakMemory::kMeasured) {                                                                          \
    } else                                                                                                             \
        EXPECT_LT((memory).GrowthMiB(), (limitMiB))
