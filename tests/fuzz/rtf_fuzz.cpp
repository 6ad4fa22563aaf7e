// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rtf/TRtfReader.h"
#include "ui/rtf/TRtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The offscreen platform lets the application start and lay out text with no display; it has
    // to be set before the QGuiApplication is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The report editor's own limits.
    const qlx::TRtfReader::TLimits limits;
    QTextDocument document;
    // Input the reader refuses is no finding; only accepted documents go on to the round trip.
    if (!qlx::TRtfReader(limits).Read(bytes, document))
        return 0;
    const QString text = document.toPlainText();
    QTextDocument again;
    // The RTF written from the first reading is read again under the same limits, and its plain
    // text must match the first reading's.
    qlx::TRtfReader(limits).Read(qlx::TRtfWriter().Write(document), again);
    if (again.toPlainText() != text)
        std::abort();
    return 0;
}
