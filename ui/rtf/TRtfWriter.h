// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace qlx {

// Writes a document as rich text that word processors and our reader read back:
// paragraphs with alignment and indents, fonts, sizes, bold, italic, underline,
// strike-out, super- and subscript, text and background colours, bullets, links,
// tables (rows, cells, column widths, borders) and pictures (PNG, or JPEG when the picture came as JPEG bytes). Text
// outside ASCII goes out as "\u" escapes, so no code page can lose it; the code page is only declared, for font names
// and for readers that want one.
class TRtfWriter {
public:
    explicit TRtfWriter(QString codePage = QStringLiteral("936"));

    QByteArray Write(const QTextDocument& document) const;
    // Writes to a file through a temporary file renamed when complete.
    bool WriteFile(const QTextDocument& document, const QString& path, QString* error = nullptr) const;

private:
    QString m_codePage;
};

} // namespace qlx
