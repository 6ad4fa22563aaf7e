// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Text files from other programs come in whatever encoding their system used: UTF-8,
// UTF-16 from Windows tools (often without a byte-order mark), GB18030 from Chinese
// spreadsheets, Windows-1251 from Russian ones, Latin-1 from Western ones. Short
// files cannot always be told apart, so the guess says when it is only a guess.

#include <QByteArray>
#include <QString>

namespace qlx {

struct TTextGuess {
    // A name QStringDecoder knows: "UTF-8", "UTF-16LE", "UTF-16BE", "GB18030",
    // "windows-1251" or "ISO-8859-1".
    QByteArray Encoding = "UTF-8";
    // False when another of the encodings could have written the same bytes.
    bool Certain = true;
};

TTextGuess GuessTextEncoding(const QByteArray& bytes);

// The encodings the guess chooses from, for the user to choose from when it is unsure.
const QList<QByteArray>& GuessableEncodings();

// The bytes decoded in `encoding`, a byte-order mark dropped.
QString DecodeTextWith(const QByteArray& bytes, const QByteArray& encoding);

} // namespace qlx
