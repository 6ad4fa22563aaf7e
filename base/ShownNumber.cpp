// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ShownNumber.h"

#include <atomic>

namespace qlx {

namespace {
// Held atomically so that one thread can set the source while another shows numbers; it stays null
// until the program sets one.
std::atomic<TRtDecimalSeparatorSource> g_source{nullptr};

// Positions outside the text count as no digit, so callers can test i - 1 and i + 1 at either end.
bool isDigit(const QString& text, qsizetype i)
{
    return i >= 0 && i < text.size() && text[i].isDigit();
}
} // namespace

void SetShownDecimalSeparatorSource(TRtDecimalSeparatorSource source)
{
    g_source.store(source);
}

QChar ShownDecimalSeparator()
{
    const TRtDecimalSeparatorSource source = g_source.load();
    return source ? source() : QChar(u'.');
}

QString ShownNumber(const QString& pointText)
{
    const QChar separator = ShownDecimalSeparator();
    if (separator == u'.')
        return pointText;
    QString text = pointText;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only marks that belong to a number: a digit follows ("1.25", ".5", "1,000").
        if (!isDigit(text, i + 1))
            continue;
        // With a decimal comma, "1,000.5" becomes "1", no-break space, "000,5": the comma has
        // digits on both sides and becomes the space, and the point has digits on both sides and
        // becomes the separator. "v.2" keeps its point because a letter comes before it.
        if (text[i] == u',' && isDigit(text, i - 1))
            text[i] = QChar(0x00A0);
        else if (text[i] == u'.' && (isDigit(text, i - 1) || i == 0 || !text[i - 1].isLetter()))
            text[i] = separator;
    }
    return text;
}

} // namespace qlx
