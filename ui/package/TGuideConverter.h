// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Turns an experiment-guide document into an HTML page through an office suite run
// headless: "Exp.htm" in a fresh folder, its pictures beside it. The command is the
// [Config] GuideConverter setting (default "soffice", found on the search path); it
// runs with a profile folder of its own, so the person's office settings are neither
// used nor changed, and is ended when it takes longer than the timeout.

#include <QString>
#include <QStringList>

namespace qlx {

class TGuideConverter {
public:
    enum class TStatus { Converted, NotInstalled, Failed };
    struct TResult {
        TStatus Status = TStatus::Failed;
        QString Folder;    // ends with "/"; set when converted
        QStringList Files; // Folder + "Exp.htm" first, then every other file made
    };

    explicit TGuideConverter(int timeoutMs = 120000)
        : m_timeoutMs(timeoutMs)
    { }

    // The converter program, or empty when it cannot be found.
    static QString ConverterProgram();
    TResult Convert(const QString& document) const;

private:
    int m_timeoutMs;
};

} // namespace qlx
