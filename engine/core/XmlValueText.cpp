// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Number and name spellings sit apart from TXML so callers that store numbers as text spell them alike.
#include "XmlValueText.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h> // NOLINT(modernize-deprecated-headers): newlocale and locale_t are POSIX, not in <clocale>

namespace qlx {

QString XmlLowerName(const QString& name)
{
    // Names are nearly always lower case already: share the text instead of copying it.
    qsizetype first = 0;
    while (first < name.size() && !(name[first] >= u'A' && name[first] <= u'Z'))
        ++first;
    if (first == name.size())
        return name;
    QString lowered = name;
    for (qsizetype i = first; i < lowered.size(); ++i) {
        QChar& c = lowered[i];
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lowered;
}

QString XmlBoolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString XmlFloatText(double value)
{
    char text[kXmlFloatChars];
    return QString::fromLatin1(text, XmlFloatChars(value, text));
}

int XmlFloatChars(double value, char* out)
{
    const auto literal = [out](const char* text) {
        const int n = static_cast<int>(std::strlen(text));
        std::memcpy(out, text, static_cast<std::size_t>(n));
        return n;
    };
    if (std::isnan(value))
        return literal("NAN");
    if (std::isinf(value))
        return literal(value > 0 ? "INF" : "-INF");
    if (value == 0.0)
        return literal("0");

    // The shortest digits that read back exactly. Where fifteen significant digits
    // already read back exactly this is the fifteen-digit form with its trailing
    // zeros removed (a double's precision is finer than half a unit of the fifteenth
    // digit); otherwise it takes the sixteenth or seventeenth digit that fifteen
    // would drop, so a value reloads bit for bit. to_chars ignores the locale.
    char text[40];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const char* end = written.ptr;
    const bool negative = text[0] == '-';
    const char* ePos = std::find(static_cast<const char*>(text), end, 'e');
    char digits[20];
    int digitCount = 0;
    for (const char* c = text; c < ePos; ++c)
        if (*c >= '0' && *c <= '9')
            digits[digitCount++] = *c;
    int exponent = 0;
    std::from_chars(ePos + 1 + (ePos[1] == '+' ? 1 : 0), end, exponent);
    while (digitCount > 1 && digits[digitCount - 1] == '0')
        --digitCount;

    char* result = out;
    int n = 0;
    if (negative)
        result[n++] = '-';
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i)
                result[n++] = i < digitCount ? digits[i] : '0';
            if (digitCount > exponent + 1) {
                result[n++] = '.';
                for (int i = exponent + 1; i < digitCount; ++i)
                    result[n++] = digits[i];
            }
        } else {
            result[n++] = '0';
            result[n++] = '.';
            for (int i = 0; i < -exponent - 1; ++i)
                result[n++] = '0';
            for (int i = 0; i < digitCount; ++i)
                result[n++] = digits[i];
        }
    } else {
        result[n++] = digits[0];
        if (digitCount > 1) {
            result[n++] = '.';
            for (int i = 1; i < digitCount; ++i)
                result[n++] = digits[i];
        }
        result[n++] = 'E';
        n = static_cast<int>(std::to_chars(result + n, result + kXmlFloatChars, exponent).ptr - result);
    }
    return n;
}

bool ParseXmlFloat(const QString& text, double* value)
{
    // The trimmed text as Latin-1 bytes; anything else is no number.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from].isSpace())
        ++from;
    while (to > from && text[to - 1].isSpace())
        --to;
    const qsizetype n = to - from;
    char local[64];
    QByteArray large;
    char* t = local;
    if (n >= static_cast<qsizetype>(sizeof local)) {
        large.resize(n + 1);
        t = large.data();
    }
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[from + i].unicode();
        if (c >= 0x80)
            return false;
        t[i] = static_cast<char>(c);
    }
    t[n] = '\0';

    auto equalsUpper = [&](const char* word) {
        const qsizetype length = static_cast<qsizetype>(std::strlen(word));
        if (length != n)
            return false;
        for (qsizetype i = 0; i < n; ++i)
            if ((t[i] >= 'a' && t[i] <= 'z' ? t[i] - ('a' - 'A') : t[i]) != word[i])
                return false;
        return true;
    };
    if (equalsUpper("NAN")) {
        *value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (equalsUpper("INF") || equalsUpper("+INF")) {
        *value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (equalsUpper("-INF")) {
        *value = -std::numeric_limits<double>::infinity();
        return true;
    }
    // Plain decimal syntax only: [sign] digits [. digits] [E [sign] digits].
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    qsizetype i = 0;
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    qsizetype mantissaDigits = 0;
    while (i < n && isDigit(t[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // strtod_l with the C locale: the process locale may use "," as separator.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    double parsed = strtod_l(t, nullptr, cLocale);
    // Fifteen digits of a value near the largest double round beyond it; a written
    // number stays finite.
    if (std::isinf(parsed))
        parsed = std::copysign(std::numeric_limits<double>::max(), parsed);
    *value = parsed;
    return true;
}

bool ParseXmlInt64(const QString& text, qint64* value)
{
    // Plain decimal digits (the form every writer uses), read without copies.
    {
        qsizetype i = 0;
        const qsizetype n = text.size();
        const bool negative = n > 0 && text[0] == u'-';
        if (negative)
            ++i;
        if (n - i > 0 && n - i <= 18) {
            qint64 v = 0;
            for (; i < n; ++i) {
                const char16_t c = text[i].unicode();
                if (c < u'0' || c > u'9')
                    break;
                v = v * 10 + (c - u'0');
            }
            if (i == n) {
                *value = negative ? -v : v;
                return true;
            }
        }
    }
    QString t = text;
    while (!t.isEmpty() && t.front().isSpace())
        t.remove(0, 1);
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-')) {
        negative = t.front() == u'-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return false;
    for (const QChar c : t) {
        const bool digit = (c >= u'0' && c <= u'9');
        const bool hex = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hex))
            return false;
    }
    bool ok = false;
    if (base == 16) {
        // Hex text is a bit pattern: up to 16 digits, the sign applied afterwards.
        const quint64 bits = t.toULongLong(&ok, 16);
        if (!ok)
            return false;
        const qint64 v = static_cast<qint64>(bits);
        *value = negative ? static_cast<qint64>(0 - bits) : v;
        return true;
    }
    const qint64 v = (negative ? QStringLiteral("-") + t : t).toLongLong(&ok, 10);
    if (!ok)
        return false;
    *value = v;
    return true;
}

} // namespace qlx
