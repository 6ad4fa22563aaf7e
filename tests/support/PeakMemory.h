// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Memory a step takes at its peak, from the kernel's own count: the high-water mark
// of the resident set is reset before the step (writing 5 to /proc/self/clear_refs)
// and read after it. Without the reset, the mark before the step stands in, which
// can only make the growth look smaller than it was.

#include <QByteArray>
#include <QFile>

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
