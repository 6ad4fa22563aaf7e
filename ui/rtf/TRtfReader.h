// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace qlx {

// Reads rich text into a document: the part of the format that word processors
// write for plain reports (see TRtfWriter), "\'hh" bytes decoded in the font's
// character set or the document's code page, "\u" escapes, PNG, JPEG and device-
// independent bitmap pictures, links, lists and tables. Anything else (style sheets, fields other
// than links, objects, unknown destinations) is skipped, never fatal. Files are
// outside input: nesting, binary runs and pictures are bounded.
class TRtfReader {
public:
    // The report editor reads with these: a school report holds a few photographs
    // from phones or cameras (a 48-megapixel JPEG is under 20 MB), and whatever the
    // editor lets a person put in (the shared picture caps) must read back.
    struct TLimits {
        int maxDepth = 200;                   // deeper groups are skipped whole
        qsizetype maxPictureBytes = 32 << 20; // one picture's data
        qsizetype maxTotalPictureBytes = 128 << 20;
        int maxPictureSide = 16384;                 // pixels, either side
        qint64 maxPicturePixels = 50'000'000;       // width x height of one picture
        qint64 maxTotalPicturePixels = 256'000'000; // of all pictures, decoded
    };

    TRtfReader();
    explicit TRtfReader(TLimits limits);

    // Replaces the document's content. False (and the reason) when the bytes are
    // not rich text at all; a damaged file gives what could be read.
    bool Read(const QByteArray& rtf, QTextDocument& document, QString* error = nullptr) const;
    bool ReadFile(const QString& path, QTextDocument& document, QString* error = nullptr) const;

private:
    TLimits m_limits;
};

} // namespace qlx
