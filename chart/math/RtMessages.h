// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtUserMessage.h"
#include "base/EConvertError.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace qlx {

// The chart engine's fixed English texts, kept in one place so that every unit
// raises the same words. They never pass through the language table.
namespace RtMsg {
inline constexpr const char* Error = "Error";
inline constexpr const char* AxisScalingNotSupported = "Axis scaling not supportet";
inline constexpr const char* NotEnoughData = "Not enough data!";
inline constexpr const char* CholeskyNotSquare = "Cholesky Decomposition: Matrix is not square!";
inline constexpr const char* CholeskyFirstNotPositive =
    "Cholesky Decomposition ([0,0]): Matrix is not positive definite!";
inline constexpr const char* CholeskyNotPositive = "Cholesky Decomposition ([i,i]): Matrix is not positive definite!";
inline constexpr const char* IntegerExtraction = "Error during integer extraction";
inline constexpr const char* FloatExtraction = "Error during floating point number extraction";
inline constexpr const char* IndexOutOfRange = "i=%d index out of range";
inline constexpr const char* ReciprocalIndefinite = "Reciprocal indefinite!";
inline constexpr const char* SimplexNoOrder = "Simplex Fit: no order set!";
inline constexpr const char* SimplexNoIterations = "Simplex Fit: no iterations set!";
inline constexpr const char* CalculateFunctionAbstract =
    "TCalculatedSeries: CalculateFunction must be overridden in derived class!";
inline constexpr const char* FittedLineNoFunction = "Fitted Line: no FittingFunction defined";
inline constexpr const char* DiagonalDimensions = "Matrix: Diagonal-Dimensions must be positive!";
inline constexpr const char* FittedLineOrder = "Fitted Line: Order <=0";
inline constexpr const char* Variance = "Variance";
inline constexpr const char* Covariance = "Covariance";
inline constexpr const char* IndexerNoSet = "TRtIndexer is not supposed to set values!";
inline constexpr const char* SeriesCaption = "Series(%u)";
inline constexpr const char* ChildSeriesCaption = "%s from Series(%u)";
} // namespace RtMsg

// "i=<i> index out of range".
QString IndexOutOfRangeText(int index);
// "Series(<n>)".
QString SeriesCaptionText(unsigned number);
// "<formula> from Series(<n>)".
QString ChildSeriesCaptionText(const QString& formula, unsigned number);

// Failure of the analysis maths (too few points, a matrix that cannot be
// decomposed, a fit without its settings). A calculated series reports it with
// its caption in front.
class EMathError : public std::runtime_error {
public:
    explicit EMathError(const char* message)
        : std::runtime_error(message)
    { }
    explicit EMathError(const std::string& message)
        : std::runtime_error(message)
    { }
    explicit EMathError(const QString& message)
        : std::runtime_error(message.toStdString())
    { }
    QString Message() const { return QString::fromUtf8(what()); }
};

} // namespace qlx
