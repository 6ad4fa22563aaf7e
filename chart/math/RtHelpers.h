// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <vector>

namespace qlx {

// Arrays shared by the whole chart engine.
using TRtRealArray = std::vector<double>;
using TRtIntegerArray = std::vector<int>;
using TRtBooleanArray = std::vector<bool>;
using TRtPointArray = std::vector<QPoint>;
using TRtRealPosArray = std::vector<QPointF>;
using TRtRealMatrix = std::vector<TRtRealArray>;

// The empty range ends and the value that stands for an overflow.
inline constexpr double kRtMaxFloat = 1.7e308;
// Significant digits of the general number text.
inline constexpr int kRtGeneralDigits = 14;
// How far (in steps) a value may lie beyond a multiple of the step and still
// count as that multiple.
inline constexpr double kRtStepTolerance = 1e-9;

// Start/stop pair for the extent of data. A new range is empty (start above
// stop), so the first value widens both ends.
class TRange : public QObject {
    Q_OBJECT
    Q_PROPERTY(double Start READ Start WRITE SetStart)
    Q_PROPERTY(double Stop READ Stop WRITE SetStop)
public:
    explicit TRange(QObject* parent = nullptr);

    double Start() const { return m_start; }
    double Stop() const { return m_stop; }
    void SetStart(double start);
    void SetStop(double stop);
    // Stores both and signals once when either differs.
    void SetRange(double start, double stop);
    // Empty again, silently.
    void Clear();
    bool IsEmpty() const { return m_start > m_stop; }
    // Copies a TRange and always signals; any other source raises EConvertError.
    void Assign(const QObject* source);

Q_SIGNALS:
    void OnChange(qlx::TRange* range);

private:
    double m_start = kRtMaxFloat;
    double m_stop = -kRtMaxFloat;
};

// Rounding to integers halves to even (2.5 -> 2, 3.5 -> 4), as every pixel and
// count rounding of the chart does.
double RoundHalfEven(double x);
int RoundToInt(double x);
// False when x is not finite or does not fit an int.
bool TryRoundToInt(double x, int& result);

// 10^x; 1 for 0; kRtMaxFloat when it overflows.
double PowerOfTen(double x);
double IntPowerOfTen(int n);
// Exponent of x written with 7 significant digits (9.9999999 -> 1); 0 for 0.
int DecimalExponent(double x);
// x / 10^n.
double DivPowerOfTen(int n, double x);
// Smallest multiple of step*10^n not below x (largest not above), a value within
// kRtStepTolerance steps of a multiple counting as that multiple.
double RoundUpToStep(int n, double step, double x);
double RoundDownToStep(int n, double step, double x);
// Next logarithmic tick value at or above (at or below) x; minor is the step of
// the mantissa within a decade, major the number of decades between major ticks.
double NiceLogValue(bool up, double minor, double major, double x);
double LogRoundUp(double minor, double major, double x);
double LogRoundDown(double minor, double major, double x);
// Significant decimal digits of x among 15, trailing zeros not counted.
int SignificantDigits(double x);
// c[n] x^n + ... + c[0].
double EvalPolynomial(const TRtRealArray& coefficients, int n, double x);
// Left <= right and top <= bottom, coordinates kept as given (QRect::setCoords).
QRect NormalizeRect(int x1, int y1, int x2, int y2);
void CopyDoubles(const TRtRealArray& source, TRtRealArray& destination);
void ExchangeFloats(double& a, double& b);

// Texts. Stored numbers always use "." whatever the system's locale says.
QString RemoveBlanks(const QString& text);
QString ToPointDecimal(const QString& text);
bool IsNumberText(const QString& text);
// General format, 14 significant digits, "." separator; exponent form
// ("1.5E-6", "2E20") below 1e-5 or from 1e14 on; never "-0".
QString FloatToTextGeneral(double x);
// General format with the given significant digits (1..17).
QString FloatToTextGeneralDigits(double x, int digits);
// From 1 on as FloatToTextGeneral; below it fixed with 14 decimals, trailing zeros
// cut and the separator kept (0 gives "0.").
QString FloatToTextTrimmed(double x);
// At most n characters where the digits allow it (0: the default 15-digit text).
QString FloatToTextWidth(int n, double x);
QString FloatToIniText(double x);
// Length of the longest leading part of text (from pos) that reads as a number.
int LeadingNumberLength(const QString& text, int pos = 0);
void SkipToNumber(QString& text);
// Raises EConvertError "Error during integer extraction".
int ExtractInteger(QString& text);
// Reads one number (or "NAN") and removes it with the character that ends it;
// raises EConvertError "Error during floating point number extraction".
double ExtractFloat(QString& text);
// 1 -> A, 27 -> AA; empty for n <= 0.
QString ColumnLetters(int n);
// The system's temporary folder with a trailing "/", at most bufferLength characters.
QString TempPath(int bufferLength = 256);

// Components: the name is the objectName and the owner the QObject parent, unless
// SetComponentOwner named another one (a control whose visual parent is not the
// object that owns it, such as an axis on a graph owned by the form).
void SetComponentOwner(QObject* component, QObject* owner);
QObject* ComponentOwner(const QObject* component);
// Every component whose owner is owner, in creation order of the object tree.
QList<QObject*> OwnedComponents(const QObject* owner);
// A component being loaded records no undo state.
void SetComponentLoading(QObject* component, bool loading);
bool IsComponentLoading(const QObject* component);
// "Owner.Owner.Name"; empty for a missing or unnamed component.
QString ComponentPath(const QObject* component);
// base + the first number from 1 on that no child of owner carries (any case).
QString UniqueComponentName(const QObject* owner, const QString& base);
// Owned component with exactly this name.
QObject* FindOwnedComponent(const QObject* owner, const QString& name);

// Prefixes of the integral caption and the selection-band width, set from the
// language texts at start-up.
QString IntegralCaptionPrefix();
QString WidthCaptionPrefix();
void SetCaptionPrefixes(const QString& integral, const QString& width);

} // namespace qlx
