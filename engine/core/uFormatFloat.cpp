// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uFormatFloat.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace qlx {

namespace {

// A finite value as decimal digits: value = 0.d1d2d3... x 10^exponent. Zero has
// no digits. The digits never end in '0'.
struct TDecimal {
    // Holds the significant digits without a leading zero: 1234.5 is "12345" with exponent 4.
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

// Keeps the no-trailing-zero rule. Digits that were all zeros become the zero value, with exponent
// 0.
void TrimTrailingZeros(TDecimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// The shortest digits that read back as |value|.
TDecimal ToDecimal(double value)
{
    // The sign is dropped here; each caller puts it back itself.
    TDecimal d;
    value = std::fabs(value);
    if (value == 0)
        return d;
    char buffer[64];
    // to_chars in scientific form without a precision writes the shortest text that reads back as
    // the value, e.g. "1.2345e+03" for 1234.5.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    // The digits before 'e' lose their point, and the exponent grows by one for the 0.d form: e+03
    // gives exponent 4. stoi accepts the "+03" and "-05" forms.
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    TrimTrailingZeros(d);
    return d;
}

// Keeps `keep` leading digits, rounding the rest half away from zero.
void KeepDigits(TDecimal& d, long long keep)
{
    // When nothing lies past `keep`, there is nothing to round.
    if (keep >= static_cast<long long>(d.digits.size()))
        return;
    // A negative keep means the first digit is below half of the last place kept: 0.0004 to two
    // decimals has keep -1 and becomes zero.
    if (keep < 0) {
        d = TDecimal{};
        return;
    }
    // Only the first dropped digit decides. 1.005 is "1005" with exponent 1; to two decimals keep
    // is 3, and the '5' rounds it up to "101", which is 1.01.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = static_cast<int>(keep) - 1;
        // A carry runs through the 9s. 9.996 to two decimals becomes "000", gains a leading '1'
        // and an exponent of 2, and trims to "1": the value 10.
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            // With keep 0 and a dropped digit of 5 or more, this also turns 0.006 at two decimals
            // ("6", exponent -2) into "1" with exponent -1, which is 0.01.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    TrimTrailingZeros(d);
}

void RoundToDecimals(TDecimal& d, int decimals)
{
    // Digits kept are those left of the point (the exponent) plus `decimals`.
    if (!d.IsZero())
        KeepDigits(d, static_cast<long long>(d.exponent) + decimals);
}

void RoundToSignificant(TDecimal& d, int significant)
{
    if (!d.IsZero())
        KeepDigits(d, significant);
}

char DigitAt(const TDecimal& d, long long index)
{
    // Places outside the stored digits read as '0'. This covers a fraction's leading zeros
    // (negative index) and an integer's trailing zeros.
    return index >= 0 && index < static_cast<long long>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)]
                                                                         : '0';
}

// The digits left of the point, without leading zeros ("" for a value below 1).
std::string IntegerDigits(const TDecimal& d)
{
    std::string s;
    // An exponent of 0 or less gives no integer digits.
    for (long long i = 0; i < d.exponent; ++i)
        s.push_back(DigitAt(d, i));
    return s;
}

// `count` digits right of the point.
std::string FractionDigits(const TDecimal& d, int count)
{
    std::string s;
    // Counting starts at the point. 0.05 is "5" with exponent -1, so three places read indices -1,
    // 0 and 1 and give "050".
    for (int i = 0; i < count; ++i)
        s.push_back(DigitAt(d, static_cast<long long>(d.exponent) + i));
    return s;
}

std::string GroupThousands(const std::string& digits)
{
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits from it to the end:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[static_cast<std::size_t>(i)]);
    }
    return out;
}

std::string ExponentText(int exponent, bool alwaysSign, int minDigits)
{
    // Pads with zeros up to minDigits, then adds '-' for negatives and '+' only when asked: (-5,
    // true, 2) gives "-05".
    std::string s = std::to_string(std::abs(exponent));
    while (static_cast<int>(s.size()) < minDigits)
        s.insert(s.begin(), '0');
    if (exponent < 0)
        s.insert(s.begin(), '-');
    else if (alwaysSign)
        s.insert(s.begin(), '+');
    return s;
}

QString SpecialText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// ---------------------------------------------------------------- format strings

// One section of a format text, split into what the number needs.
struct TSection {
    QString text;
    int intPlaceholders = 0; // '0' and '#' before the point
    int minIntDigits = 0;    // from the first '0' before the point
    int decPlaceholders = 0; // '0' and '#' after the point
    int minDecimals = 0;     // up to the last '0' after the point
    bool thousands = false;
    bool scientific = false;
    bool hasDigits = false;
};

bool IsExponentAt(const QString& s, int i)
{
    // An E or e counts as an exponent only when a sign follows it; a bare E is copied as literal
    // text.
    return i + 1 < s.size() && (s[i] == u'E' || s[i] == u'e') && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

TSection ParseSection(const QString& text)
{
    TSection sec;
    sec.text = text;
    bool afterPoint = false;
    int firstZero = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Quoted text holds no placeholders. An unclosed quote runs to the end of the section.
        if (c == u'"' || c == u'\'') {
            const int close = text.indexOf(c, i + 1);
            i = close < 0 ? text.size() : close;
            continue;
        }
        if (IsExponentAt(text, i)) {
            sec.scientific = true;
            break; // the exponent's '0's are not digit places
        }
        if (c == u'0' || c == u'#') {
            sec.hasDigits = true;
            if (afterPoint) {
                ++sec.decPlaceholders;
                if (c == u'0')
                    sec.minDecimals = sec.decPlaceholders;
            } else {
                // Records the integer place where the first '0' stands. In "#,##0.0#" it is place
                // 3 of 4, so one integer digit is always shown, and the fraction has 2 places with
                // at least 1.
                if (c == u'0' && firstZero < 0)
                    firstZero = sec.intPlaceholders;
                ++sec.intPlaceholders;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            // A comma anywhere before the point turns on grouping; after the point it is ignored.
            if (!afterPoint)
                sec.thousands = true;
        }
    }
    sec.minIntDigits = firstZero < 0 ? 0 : sec.intPlaceholders - firstZero;
    return sec;
}

QStringList SplitSections(const QString& format)
{
    QStringList sections;
    QString current;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            // A ';' inside quotes does not split. An unclosed quote takes the rest of the text.
            int close = format.indexOf(c, i + 1);
            if (close < 0)
                close = format.size() - 1;
            current += format.mid(i, close - i + 1);
            i = close;
        } else if (c == u';' && sections.size() < 2) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// The parts of the number a section prints: integer text (grouped when asked),
// fraction text (already cut to what shows) and the exponent.
struct TNumberParts {
    std::string integer;
    std::string fraction;
    int exponent = 0;
    bool zero = true;
};

TNumberParts NumberParts(const TSection& sec, double value)
{
    TNumberParts parts;
    TDecimal d = ToDecimal(value);
    if (sec.scientific) {
        // The mantissa carries as many integer digits as there are places before
        // the point (none: "0.ddd").
        RoundToSignificant(d, std::max(1, sec.intPlaceholders + sec.decPlaceholders));
        int shift = 0;
        if (!d.IsZero()) {
            // The shift puts exactly intPlaceholders digits before the point: 4 - 1 = 3, giving
            // 1.235 and exponent 3. With no integer places the exponent becomes 0, the "0.ddd"
            // form.
            shift = d.exponent - sec.intPlaceholders;
            d.exponent -= shift;
        }
        RoundToDecimals(d, sec.decPlaceholders);
        parts.exponent = shift;
    } else {
        RoundToDecimals(d, sec.decPlaceholders);
    }
    // The zero test uses the rounded value, so 0.004 under "0.00" counts as zero for the zero
    // section and the sign.
    parts.zero = d.IsZero();
    parts.integer = IntegerDigits(d);
    // Zeros are added in front up to minIntDigits: "00.0" with 0.5 gives the integer "00".
    while (static_cast<int>(parts.integer.size()) < sec.minIntDigits)
        parts.integer.insert(parts.integer.begin(), '0');
    if (sec.thousands)
        parts.integer = GroupThousands(parts.integer);
    parts.fraction = FractionDigits(d, sec.decPlaceholders);
    // Fraction zeros beyond the required '0' places are dropped: "#,##0.0#" with 2.5 shows "2.5",
    // not "2.50".
    while (static_cast<int>(parts.fraction.size()) > sec.minDecimals && !parts.fraction.empty() &&
           parts.fraction.back() == '0')
        parts.fraction.pop_back();
    return parts;
}

// Walks the section text, putting the number's parts where its placeholders are
// and copying everything else.
QString ApplySection(const TSection& sec, const TNumberParts& parts)
{
    const QString& s = sec.text;
    QString out;
    bool integerDone = false;
    bool pointSeen = false;
    std::size_t fractionNext = 0;
    // The whole integer is written once, at the first integer placeholder, the point or the
    // exponent, whichever comes first; later integer placeholders write nothing.
    auto emitInteger = [&] {
        if (!integerDone) {
            out += QString::fromStdString(parts.integer);
            integerDone = true;
        }
    };
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            const int close = s.indexOf(c, i + 1);
            const int end = close < 0 ? s.size() : close;
            // Quoted text is copied without its quotes.
            out += s.mid(i + 1, end - i - 1);
            i = end;
            continue;
        }
        if (IsExponentAt(s, i)) {
            emitInteger();
            int zeros = 0;
            int j = i + 2;
            while (j < s.size() && s[j] == u'0') {
                ++zeros;
                ++j;
            }
            // E or e is kept as written, and the sign character is not copied. ExponentText gives
            // '+' only for an "E+" marker, and the '0's after it set the minimum digits, at most
            // 4.
            out += s[i];
            out += QString::fromStdString(ExponentText(parts.exponent, s[i + 1] == u'+', std::min(zeros, 4)));
            i = j - 1;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!pointSeen) {
                emitInteger();
            } else if (fractionNext < parts.fraction.size()) {
                out += QChar::fromLatin1(parts.fraction[fractionNext++]);
            }
            continue;
        }
        if (c == u'.') {
            if (!pointSeen) {
                emitInteger();
                pointSeen = true;
                // The point shows only when some fraction digit follows it, so "0.##" with 3 gives
                // "3".
                if (!parts.fraction.empty())
                    out += u'.';
            }
            continue;
        }
        // Commas only switch grouping on, which NumberParts has already done.
        if (c == u',')
            continue;
        out += c;
    }
    return out;
}

QString GeneralText(double value, int precision, int minExponentDigits)
{
    // Scientific form is chosen when the value is at least 10^precision or below 0.0001. 0.00012
    // (exponent -3) prints as "0.00012", while 0.000012 (exponent -4) prints as "1.2E-5".
    precision = std::clamp(precision, 1, 18);
    TDecimal d = ToDecimal(value);
    RoundToSignificant(d, precision);
    std::string text;
    if (d.IsZero()) {
        text = "0";
    } else if (d.exponent > precision || d.exponent < -3) {
        // Scientific: one integer digit, no trailing zeros, exponent unpadded
        // beyond what is asked and signed only when negative.
        text.push_back(d.digits[0]);
        if (d.digits.size() > 1)
            text += "." + d.digits.substr(1);
        text += "E" + ExponentText(d.exponent - 1, false, std::clamp(minExponentDigits, 0, 4));
    } else {
        const std::string integer = IntegerDigits(d);
        text = integer.empty() ? "0" : integer;
        // The decimals are the significant digits past the point, so the text ends on its last
        // nonzero digit.
        const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
        if (decimals > 0)
            text += "." + FractionDigits(d, decimals);
    }
    // The sign is added only when the rounded value is nonzero, so a tiny negative prints as "0",
    // not "-0".
    if (value < 0 && !d.IsZero())
        text.insert(text.begin(), '-');
    return QString::fromStdString(text);
}

} // namespace

QString FormatFloat(const QString& format, double value)
{
    if (!std::isfinite(value))
        return SpecialText(value);
    if (format.isEmpty())
        return GeneralText(value, 15, 0);

    const QStringList texts = SplitSections(format);
    const TSection positive = ParseSection(texts[0]);
    // An empty negative section counts as absent: the positive section is used with a leading
    // minus.
    const bool hasNegative = texts.size() > 1 && !texts[1].isEmpty();
    const bool hasZero = texts.size() > 2 && !texts[2].isEmpty();

    const TSection section = (value < 0 && hasNegative) ? ParseSection(texts[1]) : positive;
    // A section without placeholders prints only its own text, e.g. "'n/a'".
    if (!section.hasDigits && !section.scientific)
        return ApplySection(section, TNumberParts{});

    const TNumberParts parts = NumberParts(section, value);
    // The zero section applies when the chosen section rounds the value to zero, and is then
    // filled from a true 0.0.
    if (parts.zero && hasZero) {
        const TSection zero = ParseSection(texts[2]);
        return ApplySection(zero, NumberParts(zero, 0.0));
    }
    QString text = ApplySection(section, parts);
    // Only the plain section carries the sign; a value that shows as zero has none.
    if (value < 0 && !hasNegative && !parts.zero)
        text.prepend(u'-');
    return text;
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    if (!std::isfinite(value))
        return SpecialText(value);
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    switch (format) {
    case TFloatFormat::ffGeneral:
        return GeneralText(value, precision, digits);
    case TFloatFormat::ffExponent: {
        TDecimal d = ToDecimal(value);
        RoundToSignificant(d, precision);
        std::string text;
        // The mantissa always has `precision` digits, padded with zeros. 1234.5 with precision 3
        // and digits 2 gives "1.23E+03", and zero gives "0.00E+00".
        text.push_back(DigitAt(d, 0));
        text += ".";
        for (int i = 1; i < precision; ++i)
            text.push_back(DigitAt(d, i));
        text += "E" + ExponentText(d.IsZero() ? 0 : d.exponent - 1, true, std::min(digits, 4));
        if (value < 0 && !d.IsZero())
            text.insert(text.begin(), '-');
        return QString::fromStdString(text);
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
        TDecimal d = ToDecimal(value);
        // A value with more integer digits than `precision` falls back to the general form, e.g.
        // 1e20 at precision 15.
        if (!d.IsZero() && d.exponent > precision)
            return GeneralText(value, precision, 0);
        RoundToDecimals(d, digits);
        std::string integer = IntegerDigits(d);
        if (integer.empty())
            integer = "0";
        // ffNumber and ffCurrency group the integer digits; ffFixed does not.
        if (format != TFloatFormat::ffFixed)
            integer = GroupThousands(integer);
        std::string text = integer;
        if (digits > 0)
            text += "." + FractionDigits(d, digits);
        if (value < 0 && !d.IsZero())
            text.insert(text.begin(), '-');
        return QString::fromStdString(text);
    }
    }
    // This is reached only for a value outside the listed enumerators, which gets the general
    // form.
    return GeneralText(value, precision, digits);
}

} // namespace qlx
