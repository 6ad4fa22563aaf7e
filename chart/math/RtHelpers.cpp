// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtHelpers.h"

#include "RtMessages.h"

#include <QDir>
#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace qlx {

// ---------------------------------------------------------------- TRange

TRange::TRange(QObject* parent)
    : QObject(parent)
{ }

void TRange::SetStart(double start)
{
    // NaN never equals m_start, so setting NaN signals every time.
    if (start == m_start)
        return;
    m_start = start;
    Q_EMIT OnChange(this);
}

void TRange::SetStop(double stop)
{
    if (stop == m_stop)
        return;
    m_stop = stop;
    Q_EMIT OnChange(this);
}

// Sends one OnChange for both ends, and none when neither end changes.
void TRange::SetRange(double start, double stop)
{
    if (start == m_start && stop == m_stop)
        return;
    m_start = start;
    m_stop = stop;
    Q_EMIT OnChange(this);
}

// Leaves start above stop (the float extremes) and, unlike the setters, sends no signal.
void TRange::Clear()
{
    m_start = kRtMaxFloat;
    m_stop = -kRtMaxFloat;
}

void TRange::Assign(const QObject* source)
{
    // Any source that is not a TRange, null included, throws. A successful copy always signals,
    // even when the values are equal.
    const auto* range = qobject_cast<const TRange*>(source);
    if (!range)
        throw EConvertError("Cannot be assigned to TRange");
    m_start = range->m_start;
    m_stop = range->m_stop;
    Q_EMIT OnChange(this);
}

// ---------------------------------------------------------------- numbers

double RoundHalfEven(double x)
{
    // nearbyint follows the current rounding mode. Under the default mode, ties go to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(x);
}

bool TryRoundToInt(double x, int& result)
{
    // On false, result is left untouched. NaN, infinities and values that round outside the int
    // range fail.
    if (!std::isfinite(x))
        return false;
    const double r = std::nearbyint(x);
    if (r < static_cast<double>(std::numeric_limits<int>::min()) ||
        r > static_cast<double>(std::numeric_limits<int>::max()))
        return false;
    result = static_cast<int>(r);
    return true;
}

int RoundToInt(double x)
{
    int r = 0;
    if (TryRoundToInt(x, r))
        return r;
    // Failed rounds saturate: 1e20 gives INT_MAX, -inf gives INT_MIN and NaN gives 0.
    if (std::isnan(x))
        return 0;
    return x > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

double PowerOfTen(double x)
{
    // Gives exactly 1 for x = 0. NaN passes through, and an overflow such as x = 400 is capped at
    // kRtMaxFloat.
    if (x == 0)
        return 1;
    const double r = std::pow(10.0, x);
    if (std::isnan(r))
        return r;
    if (!std::isfinite(r) || r > kRtMaxFloat)
        return kRtMaxFloat;
    return r;
}

double IntPowerOfTen(int n)
{
    return PowerOfTen(static_cast<double>(n));
}

int DecimalExponent(double x)
{
    if (x == 0 || !std::isfinite(x))
        return 0;
    char buf[64];
    // The exponent is read from %.6e text, so the value is first rounded to seven significant
    // digits. 0.00123 gives -3, and 9.9999999 prints as 1.000000e+01 and gives 1.
    std::snprintf(buf, sizeof buf, "%.6e", x);
    const char* e = std::strchr(buf, 'e');
    return e ? std::atoi(e + 1) : 0;
}

double DivPowerOfTen(int n, double x)
{
    if (n == 0)
        return x;
    return x / IntPowerOfTen(n);
}

double RoundUpToStep(int n, double step, double x)
{
    const double y = DivPowerOfTen(n, x);
    const double tol = kRtStepTolerance * step;
    // k counts steps of size step at scale 10^n. Given a small positive kRtStepTolerance, with n =
    // 0 and step 0.5: 1.2 gives 1.5, 1.0 stays 1.0, and for negative x truncation toward zero
    // already rounds up, so -1.2 gives -1.0.
    const double k = x > 0 ? std::trunc((y + step - tol) / step) : std::trunc((y - tol) / step);
    return k * step * IntPowerOfTen(n);
}

double RoundDownToStep(int n, double step, double x)
{
    const double y = DivPowerOfTen(n, x);
    const double tol = kRtStepTolerance * step;
    // This mirrors RoundUpToStep: with step 0.5, 1.2 gives 1.0 and -1.2 gives -1.5. The tolerance
    // keeps a value a hair below a step on that step.
    const double k = x >= 0 ? std::trunc((y + tol) / step) : std::trunc((y - step + tol) / step);
    return k * step * IntPowerOfTen(n);
}

double NiceLogValue(bool up, double minor, double major, double x)
{
    if (!(x > 0) || !std::isfinite(x))
        return x;
    // d splits into a whole part f and a fraction e of the same sign, since trunc goes toward
    // zero.
    const double d = std::log10(x);
    const double f = std::trunc(d);
    const double e = d - f;
    if (major > 1) {
        // The whole-decade exponent. Truncation towards zero already rounds a
        // value below 1 up, so only a positive fraction moves it up a decade;
        // otherwise an axis ending below 1 would skip a decade.
        double exponent = f;
        if (up && e > 0)
            exponent += 1;
        // Rounding 0.05 down takes the exponent from -1 to -2, giving 0.01; rounding it up keeps
        // -1, giving 0.1.
        if (!up && x < 1 && e != 0)
            exponent -= 1;
        // Above 1 the exponent moves outward to a multiple of three: rounding 2000 up gives
        // exponent 4, then 6, so 1e6. Exponents of 0 and below are not grouped.
        if (exponent > 0)
            exponent = up ? std::ceil(exponent / 3) * 3 : std::floor(exponent / 3) * 3;
        return PowerOfTen(exponent);
    }
    // From here on major <= 1. An exact power of ten is returned unchanged.
    if (e == 0)
        return x;
    // minor = 1 rounds to whole decades: 50 goes up to 100 and down to 10.
    if (minor == 1) {
        double exponent = f;
        if (up && e > 0)
            exponent += 1;
        if (!up && e < 0)
            exponent -= 1;
        return PowerOfTen(exponent);
    }
    double mantissa = std::pow(10.0, e);
    double scale = PowerOfTen(f);
    // The mantissa is brought into (0.1, 1), with scale the decade above it: 35 becomes 0.35 x
    // 100, and 0.05 stays 0.5 x 0.1.
    if (x > 1) {
        mantissa /= 10;
        scale = PowerOfTen(f + 1);
    }
    // minor is a step within that mantissa: rounding 35 up with minor 0.2 gives 0.4 x 100 = 40.
    double rounded = up ? RoundUpToStep(0, minor, mantissa) : RoundDownToStep(0, minor, mantissa);
    // Rounding below the first step gives 0, which becomes the start of the decade: 15 rounded
    // down with minor 0.2 gives 0.1 x 100 = 10.
    if (rounded == 0)
        rounded = 0.1;
    return rounded * scale;
}

double LogRoundUp(double minor, double major, double x)
{
    return NiceLogValue(true, minor, major, x);
}

double LogRoundDown(double minor, double major, double x)
{
    return NiceLogValue(false, minor, major, x);
}

int SignificantDigits(double x)
{
    if (x == 0 || !std::isfinite(x))
        return 0;
    char buf[64];
    // %.14e gives 15 significant digits. Trailing zeros are dropped, so 0.125 counts 3 and 0.1
    // counts 1.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    std::string digits;
    for (const char* p = buf; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return static_cast<int>(digits.size());
}

double EvalPolynomial(const TRtRealArray& coefficients, int n, double x)
{
    // Uses Horner's scheme from degree n down, with coefficients[0] as the constant. n is capped
    // at the last coefficient, and n < 0 or no coefficients give 0. With {1, 2, 3} and x = 2 the
    // steps are 3, then 8, then 17.
    if (n >= static_cast<int>(coefficients.size()))
        n = static_cast<int>(coefficients.size()) - 1;
    double y = 0;
    for (int i = n; i >= 0; --i)
        y = y * x + coefficients[static_cast<size_t>(i)];
    return y;
}

QRect NormalizeRect(int x1, int y1, int x2, int y2)
{
    QRect r;
    r.setCoords(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    return r;
}

void CopyDoubles(const TRtRealArray& source, TRtRealArray& destination)
{
    // The destination grows to fit but never shrinks; any tail beyond the source keeps its old
    // values.
    if (destination.size() < source.size())
        destination.resize(source.size());
    std::copy(source.begin(), source.end(), destination.begin());
}

void ExchangeFloats(double& a, double& b)
{
    std::swap(a, b);
}

// ---------------------------------------------------------------- texts

QString RemoveBlanks(const QString& text)
{
    QString r = text;
    r.remove(QLatin1Char(' '));
    return r;
}

QString ToPointDecimal(const QString& text)
{
    // Every occurrence of the system decimal separator becomes a point, so 1,5 reads 1.5 under a
    // comma locale.
    const QString separator = QLocale::system().decimalPoint();
    if (separator == QLatin1String(".") || separator.isEmpty())
        return text;
    QString r = text;
    r.replace(separator, QLatin1String("."));
    return r;
}

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads the number text[pos, pos + len) that LeadingNumberLength found. False when
// it is out of the float range (very small values become 0).
bool ParseNumber(const QString& text, int pos, int len, double& value)
{
    // The sign is taken off first because std::from_chars does not accept a leading '+'.
    std::string s = text.mid(pos, len).toStdString();
    bool negative = false;
    size_t start = 0;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        start = 1;
    }
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + s.size(), v, std::chars_format::general);
    // An out-of-range result with a minus after the exponent mark is an underflow and reads as a
    // signed zero, so 1e-400 gives 0. An overflow such as 1e400 fails.
    if (ec == std::errc::result_out_of_range) {
        const auto e = s.find_first_of("eE");
        if (e != std::string::npos && s.find('-', e) != std::string::npos) {
            value = negative ? -0.0 : 0.0;
            return true;
        }
        return false;
    }
    if (ec != std::errc())
        return false;
    value = negative ? -v : v;
    return true;
}

QString GeneralText(double x, int digits)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (x == 0)
        return QStringLiteral("0");
    // digits is the count of significant digits, clamped to 1..17.
    digits = std::clamp(digits, 1, 17);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
    const bool negative = buf[0] == '-';
    std::string mantissa;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa += *p;
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();

    std::string out;
    // Scientific form is used when the exponent is below -5 or not below digits: 1234.5 with 3
    // digits gives 1.23E3, and 1e-6 gives 1E-6. Otherwise plain form is used: with 15 digits,
    // 1234.5 stays 1234.5, 100 gives 100 and 0.00012 gives 0.00012.
    if (exponent < -5 || exponent >= digits) {
        out = mantissa.substr(0, 1);
        if (mantissa.size() > 1)
            out += "." + mantissa.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (exponent >= 0) {
        const size_t intDigits = static_cast<size_t>(exponent) + 1;
        if (mantissa.size() <= intDigits) {
            out = mantissa + std::string(intDigits - mantissa.size(), '0');
        } else {
            out = mantissa.substr(0, intDigits) + "." + mantissa.substr(intDigits);
        }
    } else {
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.c_str());
}

// Removes leading characters up to a possible start of a number; stops at "NAN"
// too when nan is set.
void SkipLeading(QString& text, bool nan)
{
    // A leading E that does not start an exponent is dropped first, since the scan below would
    // otherwise stop on it; "Ex 5" ends as "5".
    if (text.size() >= 2 && (text[0] == QLatin1Char('E') || text[0] == QLatin1Char('e'))) {
        const QChar c = text[1];
        if (c != QLatin1Char('+') && c != QLatin1Char('-') && !IsDigit(c))
            text.remove(0, 1);
    }
    int i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.') || IsDigit(c) ||
            c == QLatin1Char('E') || c == QLatin1Char('e'))
            break;
        if (nan && text.mid(i, 3).compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0)
            break;
    }
    if (i > 0)
        text.remove(0, i);
}

} // namespace

int LeadingNumberLength(const QString& text, int pos)
{
    const int n = text.size();
    int i = pos;
    // Only a sign, digits and one point form the mantissa. With no mantissa digit, as in "+." or
    // ".", the length is 0.
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int mantissaDigits = 0;
    while (i < n && IsDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        const int digitsStart = j;
        while (j < n && IsDigit(text[j]))
            ++j;
        // The exponent counts only when it has digits: "12e" gives 2 and "1.5e+3x" gives 6.
        if (j > digitsStart)
            i = j;
    }
    return i - pos;
}

bool IsNumberText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const int len = LeadingNumberLength(t);
    double v = 0;
    // The trimmed text must be one number and nothing else, within range: " 1e5 " and "1e-400"
    // pass, while "1e5x" and "1e400" do not.
    return len == t.size() && ParseNumber(t, 0, len, v);
}

QString FloatToTextGeneral(double x)
{
    return GeneralText(x, kRtGeneralDigits);
}

QString FloatToTextGeneralDigits(double x, int digits)
{
    return GeneralText(x, digits);
}

QString FloatToTextTrimmed(double x)
{
    // Values of 1 and above, and non-finite ones, take the general form. The rest get 14 fixed
    // decimals with trailing zeros cut and the point kept: 0.25 gives 0.25, -3.5 gives -3.5 and
    // 1e-20 gives "0.".
    if (x >= 1 || !std::isfinite(x))
        return FloatToTextGeneral(x);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.14f", x);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    // A value that rounds to zero reads "0.", never "-0.".
    if (s == "-0.")
        s = "0.";
    return QString::fromLatin1(s.c_str());
}

QString FloatToTextWidth(int n, double x)
{
    if (n <= 0)
        return GeneralText(x, 15);
    int precision = n;
    QString text = GeneralText(x, precision);
    // Precision drops until the text fits in n characters or reaches 1, so a long exponent form
    // may still exceed n. With n = 4, 3.14159 goes from 3.142 to 3.14.
    while (text.size() > n && precision > 1) {
        --precision;
        text = GeneralText(x, precision);
    }
    return text;
}

QString FloatToIniText(double x)
{
    return ToPointDecimal(FloatToTextGeneral(x));
}

void SkipToNumber(QString& text)
{
    SkipLeading(text, false);
}

int ExtractInteger(QString& text)
{
    int i = 0;
    // Skips to the first sign or digit. A sign not followed by a digit throws at once, with the
    // skipped text already removed: "ab-12cd" gives -12 and leaves "cd", while "a-b5" throws.
    while (i < text.size() && text[i] != QLatin1Char('+') && text[i] != QLatin1Char('-') && !IsDigit(text[i]))
        ++i;
    text.remove(0, i);
    int j = 0;
    if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
        ++j;
    const int digitsStart = j;
    while (j < text.size() && IsDigit(text[j]))
        ++j;
    if (j == digitsStart)
        throw EConvertError(RtMsg::IntegerExtraction);
    bool ok = false;
    const qlonglong v = text.left(j).toLongLong(&ok);
    // Values outside the int range also throw, and text then keeps those digits.
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EConvertError(RtMsg::IntegerExtraction);
    text.remove(0, j);
    return static_cast<int>(v);
}

double ExtractFloat(QString& text)
{
    // "x=1.5, 2" yields 1.5 and leaves "2": the lead-in, the number with its comma and the gap
    // before the next number are all removed.
    SkipLeading(text, true);
    double value = 0;
    if (text.left(3).compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0) {
        value = std::numeric_limits<double>::quiet_NaN();
        text.remove(0, 3);
    } else {
        const int len = LeadingNumberLength(text);
        if (len == 0 || !ParseNumber(text, 0, len, value))
            throw EConvertError(RtMsg::FloatExtraction);
        // The number and the one character that ends it.
        text.remove(0, len < text.size() ? len + 1 : len);
    }
    SkipLeading(text, true);
    return value;
}

QString ColumnLetters(int n)
{
    QString letters;
    while (n > 0) {
        // Letters form a bijective base 26: 1 gives A, 26 gives Z, 27 gives AA and 28 gives AB. 0
        // or less gives an empty string.
        --n;
        letters.prepend(QChar(QLatin1Char('A').unicode() + n % 26));
        n /= 26;
    }
    return letters;
}

QString TempPath(int bufferLength)
{
    QString path = QDir::tempPath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Truncation comes after the slash is added, so it may cut the slash off again.
    if (bufferLength > 0 && path.size() > bufferLength)
        path.truncate(bufferLength);
    return path;
}

// ---------------------------------------------------------------- components

namespace {
constexpr const char* kOwnerProperty = "RtOwner";
constexpr const char* kLoadingProperty = "RtLoading";
} // namespace

void SetComponentOwner(QObject* component, QObject* owner)
{
    // A null owner is stored too. It still makes a valid property, so ComponentOwner then returns
    // null instead of falling back to the parent.
    if (component)
        component->setProperty(kOwnerProperty, QVariant::fromValue(owner));
}

QObject* ComponentOwner(const QObject* component)
{
    if (!component)
        return nullptr;
    const QVariant owner = component->property(kOwnerProperty);
    if (owner.isValid())
        return owner.value<QObject*>();
    // Without an owner property, the Qt parent is the owner.
    return component->parent();
}

QList<QObject*> OwnedComponents(const QObject* owner)
{
    QList<QObject*> owned;
    if (!owner)
        return owned;
    // findChildren searches all descendants, so this lists descendants at any depth whose owner is
    // owner. An owned object outside the child tree is not listed.
    for (QObject* child : owner->findChildren<QObject*>())
        if (ComponentOwner(child) == owner)
            owned.append(child);
    return owned;
}

void SetComponentLoading(QObject* component, bool loading)
{
    if (component)
        component->setProperty(kLoadingProperty, loading);
}

bool IsComponentLoading(const QObject* component)
{
    return component && component->property(kLoadingProperty).toBool();
}

QString ComponentPath(const QObject* component)
{
    if (!component || component->objectName().isEmpty())
        return {};
    QString path = component->objectName();
    // Owner names are joined outward with points, as in Form1.Chart1.Series1. An unnamed component
    // gives an empty path.
    for (const QObject* owner = ComponentOwner(component); owner; owner = ComponentOwner(owner))
        path = owner->objectName() + QLatin1Char('.') + path;
    // An unnamed top owner (the application's own objects) leaves a leading ".".
    while (path.startsWith(QLatin1Char('.')))
        path.remove(0, 1);
    return path;
}

QObject* FindOwnedComponent(const QObject* owner, const QString& name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    for (QObject* child : OwnedComponents(owner))
        if (child->objectName() == name)
            return child;
    return nullptr;
}

QString UniqueComponentName(const QObject* owner, const QString& base)
{
    const QList<QObject*> owned = OwnedComponents(owner);
    // Takes the first free number from 1, compared case-insensitively: with Series1 and series2
    // taken, base Series gives Series3.
    for (int i = 1;; ++i) {
        QString name = base + QString::number(i);
        const bool taken = std::any_of(owned.begin(), owned.end(), [&](const QObject* c) {
            return c->objectName().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            return name;
    }
}

namespace {
// Function-local statics hold one pair of prefixes per process, built on first use.
// SetCaptionPrefixes replaces both, and the getters return copies.
QString& IntegralPrefixStore()
{
    static QString prefix = QStringLiteral("积分:");
    return prefix;
}
QString& WidthPrefixStore()
{
    static QString prefix = QStringLiteral("宽度:");
    return prefix;
}
} // namespace

QString IntegralCaptionPrefix()
{
    return IntegralPrefixStore();
}

QString WidthCaptionPrefix()
{
    return WidthPrefixStore();
}

void SetCaptionPrefixes(const QString& integral, const QString& width)
{
    IntegralPrefixStore() = integral;
    WidthPrefixStore() = width;
}

} // namespace qlx
