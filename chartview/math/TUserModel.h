// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Least-squares fits of a model the user writes ("A*sin(B*x + C) + D") with the
// formula engine of calculated columns, and the quality figures every fit of the
// chart reports: each coefficient's standard uncertainty, the root-mean-square
// error, the number of points and R² where the model is linear in its
// coefficients. Plain C++: no widgets. One object is used by one thread at a time.

#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TFormula;

// The coefficients of a fit with their quality. Uncertainties are the square roots
// of the covariance's diagonal at the solution, s²·(JᵀJ)⁻¹ with s² = SSR/(n − p);
// NaN when n ≤ p. R² is NaN for a model that is not linear in its coefficients,
// where it means nothing.
struct TFitResult {
    std::vector<std::string> names;
    std::vector<double> values;
    std::vector<double> uncertainties;
    int n = 0;
    double rmse = 0.0;       // √(SSR/n)
    double residualSd = 0.0; // √(SSR/(n − p))
    double r2 = 0.0;
    int iterations = 0;
};

// A model y = f(x; parameters) compiled from its text. The parameters are the
// formula's names other than x, in the order the text first names them, spelled
// as the user first wrote them. "y =" in front is allowed.
class TUserModel {
public:
    TUserModel();
    ~TUserModel();
    TUserModel(const TUserModel&) = delete;
    TUserModel& operator=(const TUserModel&) = delete;

    // False with the formula engine's message (or "no parameter") in message.
    bool Compile(const std::string& text, std::string& message);
    const std::string& Text() const { return m_text; }
    const std::vector<std::string>& ParameterNames() const { return m_names; }
    int ParameterCount() const { return int(m_names.size()); }

    // f(x; p) with p holding ParameterCount() values; NaN where the model is
    // undefined (a division by zero, a logarithm of a negative number ...).
    double Value(double x, const double* p);
    // Sets the parameters once for many Value(x) calls.
    void SetParameters(const double* p);
    double Value(double x);

private:
    std::unique_ptr<TFormula> m_formula;
    std::string m_text;
    std::vector<std::string> m_names;
    std::vector<double> m_values; // bound to the parameters' names
    double m_x = 0.0;             // bound to x
};

enum class TModelFitStatus {
    Converged,
    NotConverged, // the iteration limit was reached first
    Undefined,    // the model has no value at some point for the coefficients tried
    TooFewPoints, // fewer points than coefficients
};

struct TModelFitOptions {
    int maxIterations = 1000;
    // Relative change of the sum of squares and of the coefficients at which the
    // solution is taken as found.
    double tolerance = 1e-15;
};

// Levenberg-Marquardt from the values in `start` (one per parameter). On
// Converged, `result` holds the solution and its quality; otherwise only
// result.iterations is meaningful.
TModelFitStatus FitUserModel(TUserModel& model, const std::vector<double>& x, const std::vector<double>& y,
                             const std::vector<double>& start, TFitResult& result,
                             const TModelFitOptions& options = {});

// Whether f is linear in every coefficient (tested on the points given).
bool IsLinearInParameters(TUserModel& model, const std::vector<double>& x);

// Start values for a fit from the data: coefficients that enter linearly are
// solved by least squares, the others searched on a coarse grid one at a time
// (a frequency inside sin or cos among them). `values` holds the current starts
// on entry (1 where the user gave none) and better ones on return.
void GuessStartValues(TUserModel& model, const std::vector<double>& x, const std::vector<double>& y,
                      std::vector<double>& values);

// The result as text, one coefficient a line ("A = 2.00000 ± 0.00312"), then
// RMSE, N and R² (when defined), for the clipboard and the report.
std::string FitResultText(const TFitResult& result, const std::string& model);

} // namespace qlx
