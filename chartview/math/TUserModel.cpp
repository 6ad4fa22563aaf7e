// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TUserModel.h"

#include "formula/TFormula.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/NonLinearOptimization>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qlx {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Large enough to reject any step, small enough that its square sums stay finite.
constexpr double kHuge = 1e100;

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Bytes of 0x80 and above count as name characters, so a name spelled with UTF-8 letters is never
// cut inside them.
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// "y = A*x" and "A*x" are the same model.
std::string WithoutLeftSide(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // Only a lone y or Y followed by a single '=' is stripped, so "Y = a*x" gives " a*x". "y == a"
    // and "yy = a" stay whole: the first because of the second '=', the second because '=' must
    // follow the one letter.
    if (i < text.size() && (text[i] == 'y' || text[i] == 'Y')) {
        std::size_t j = i + 1;
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j])))
            ++j;
        if (j < text.size() && text[j] == '=' && (j + 1 >= text.size() || text[j + 1] != '='))
            return text.substr(j + 1);
    }
    return text;
}

// The spelling the user first gave a name that the formula engine reports in
// lower case, so that "A" is shown as "A".
std::string FirstSpelling(const std::string& text, const std::string& lower)
{
    // The lower-cased copy has the same byte length as the text, so a position found in one
    // indexes the other. For the text "A*x + a0" and the name "a", the hit at 0 is a whole word
    // and returns "A"; the "a" in "a0" is never reached.
    const std::string low = Lower(text);
    for (std::size_t at = low.find(lower); at != std::string::npos; at = low.find(lower, at + 1)) {
        const bool startsWord = at == 0 || !IsNameChar(text[at - 1]);
        const std::size_t end = at + lower.size();
        const bool endsWord = end >= text.size() || !IsNameChar(text[end]);
        if (startsWord && endsWord)
            return text.substr(at, lower.size());
    }
    return lower;
}

// Central differences: the solver's stationary point is where Jᵀr vanishes, so the
// Jacobian's error moves the solution; forward differences cost about half the
// digits the certified data ask for.
double DifferenceStep(double p)
{
    // h is about 6.06e-6 times |p|, or 6.06e-6 itself for p = 0. volatile forces p + h to be
    // rounded to a stored double, so up - p is the step actually taken.
    static const double kCbrtEps = std::cbrt(std::numeric_limits<double>::epsilon());
    const double h = kCbrtEps * (p != 0.0 ? std::fabs(p) : 1.0);
    volatile double up = p + h; // a step the parameter can take exactly
    return up - p;
}

// This is the functor shape Eigen's LevenbergMarquardt expects: Scalar, inputs, values, residuals
// and Jacobian. Every call writes its trial parameters into the shared model, so the model's
// parameters change throughout a fit.
struct TResiduals {
    using Scalar = double;
    TUserModel& model;
    const std::vector<double>& x;
    const std::vector<double>& y;
    std::vector<double> p; // scratch copy of the parameters

    Eigen::Index inputs() const { return Eigen::Index(model.ParameterCount()); }
    Eigen::Index values() const { return Eigen::Index(x.size()); }

    // Gives model values, not residuals, stopping at the first undefined point. df can use them
    // because y cancels in a difference.
    bool Evaluate(const double* params, double* out)
    {
        model.SetParameters(params);
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double v = model.Value(x[i]);
            if (!std::isfinite(v))
                return false;
            out[i] = v;
        }
        return true;
    }

    // A trial step into a region where the model has no value (an overflowing
    // exponential, a root of a negative number) is answered with a huge residual,
    // so the solver rejects the step and damps harder instead of giving up.
    int operator()(const Eigen::VectorXd& params, Eigen::VectorXd& f)
    {
        model.SetParameters(params.data());
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double r = model.Value(x[i]) - y[i];
            f(Eigen::Index(i)) = std::isfinite(r) && std::fabs(r) < kHuge ? r : kHuge;
        }
        return 0;
    }

    // Column j is (f(p + h e_j) - f(p - h e_j)) / 2h. Each parameter is restored before the next
    // is stepped. A negative return makes the solver stop with UserAsked, which FitUserModel
    // reports as Undefined.
    int df(const Eigen::VectorXd& params, Eigen::MatrixXd& jac)
    {
        const Eigen::Index n = params.size();
        const Eigen::Index m = values();
        p.assign(params.data(), params.data() + n);
        Eigen::VectorXd up(m), down(m);
        for (Eigen::Index j = 0; j < n; ++j) {
            const double keep = p[std::size_t(j)];
            const double h = DifferenceStep(keep);
            p[std::size_t(j)] = keep + h;
            if (!Evaluate(p.data(), up.data()))
                return -1;
            p[std::size_t(j)] = keep - h;
            if (!Evaluate(p.data(), down.data()))
                return -1;
            p[std::size_t(j)] = keep;
            jac.col(j) = (up - down) / (2 * h);
        }
        return 0;
    }
};

// Evaluates f at every point for parameters p; false where it is undefined.
bool ModelValues(TUserModel& model, const std::vector<double>& x, const double* p, Eigen::VectorXd& out)
{
    out.resize(Eigen::Index(x.size()));
    model.SetParameters(p);
    for (std::size_t i = 0; i < x.size(); ++i) {
        out(Eigen::Index(i)) = model.Value(x[i]);
        if (!std::isfinite(out(Eigen::Index(i))))
            return false;
    }
    return true;
}

// A second difference that is zero within rounding, at every point.
bool Flat(const Eigen::VectorXd& d, const Eigen::VectorXd& scale)
{
    // Written as !(<=) so that a NaN difference counts as not flat.
    for (Eigen::Index i = 0; i < d.size(); ++i)
        if (!(std::fabs(d(i)) <= 1e-9 * (scale(i) + 1.0)))
            return false;
    return true;
}

// Up to `count` of the points spread over the whole run, for the cheap tests.
std::vector<std::size_t> Spread(std::size_t n, std::size_t count)
{
    std::vector<std::size_t> idx;
    if (n <= count) {
        for (std::size_t i = 0; i < n; ++i)
            idx.push_back(i);
        return idx;
    }
    // Evenly spaced indices that always include the first and last point. With n = 100 and count =
    // 25 they are 0, 4, 8, and so on up to 99.
    for (std::size_t k = 0; k < count; ++k)
        idx.push_back(k * (n - 1) / (count - 1));
    return idx;
}

// Which parameters enter linearly together, tested by second differences around p.
std::vector<int> LinearSet(TUserModel& model, const std::vector<double>& x, const std::vector<double>& p)
{
    // A parameter joins the set when stepping it by 1 and then 2 gives a zero second difference,
    // and its cross difference with every parameter already in the set is also zero. In A*B*x, A
    // passes, but B fails the cross test against A. A parameter is skipped wherever the model is
    // undefined.
    const int n = model.ParameterCount();
    Eigen::VectorXd f0, fa, fb, fab, f2;
    std::vector<int> set;
    if (!ModelValues(model, x, p.data(), f0))
        return set;
    const Eigen::VectorXd scale = f0.cwiseAbs();
    for (int j = 0; j < n; ++j) {
        std::vector<double> q = p;
        q[std::size_t(j)] += 1.0;
        if (!ModelValues(model, x, q.data(), fa))
            continue;
        q[std::size_t(j)] += 1.0;
        if (!ModelValues(model, x, q.data(), f2))
            continue;
        if (!Flat(f2 - 2 * fa + f0, scale + fa.cwiseAbs() + f2.cwiseAbs()))
            continue;
        bool crossFlat = true;
        for (const int i : set) {
            std::vector<double> r = p;
            r[std::size_t(i)] += 1.0;
            if (!ModelValues(model, x, r.data(), fb)) {
                crossFlat = false;
                break;
            }
            r[std::size_t(j)] += 1.0;
            if (!ModelValues(model, x, r.data(), fab) ||
                !Flat(fab - fa - fb + f0, scale + fa.cwiseAbs() + fb.cwiseAbs() + fab.cwiseAbs())) {
                crossFlat = false;
                break;
            }
        }
        if (crossFlat)
            set.push_back(j);
    }
    return set;
}

// Solves the linear coefficients in `set` with the others fixed; the sum of
// squares, or infinity where the model is undefined.
double SolveLinearPart(TUserModel& model, const std::vector<double>& x, const std::vector<double>& y,
                       const std::vector<int>& set, std::vector<double>& p)
{
    // With the set's coefficients at 0 the model gives f0. Each set coefficient at 1 gives one
    // column f - f0, which is exact only because these coefficients enter linearly. QR least
    // squares then solves y - f0 for them and writes them into p.
    Eigen::VectorXd f0, fj;
    std::vector<double> q = p;
    for (const int j : set)
        q[std::size_t(j)] = 0.0;
    if (!ModelValues(model, x, q.data(), f0))
        return INFINITY;
    const Eigen::Index m = Eigen::Index(x.size());
    Eigen::VectorXd rhs(m);
    for (Eigen::Index i = 0; i < m; ++i)
        rhs(i) = y[std::size_t(i)] - f0(i);
    if (!set.empty()) {
        Eigen::MatrixXd g(m, Eigen::Index(set.size()));
        for (std::size_t k = 0; k < set.size(); ++k) {
            q[std::size_t(set[k])] = 1.0;
            if (!ModelValues(model, x, q.data(), fj))
                return INFINITY;
            g.col(Eigen::Index(k)) = fj - f0;
            q[std::size_t(set[k])] = 0.0;
        }
        const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(g);
        // Columns that depend on each other, such as A*x + B*x, leave the coefficients
        // undetermined, so the trial is rejected.
        if (qr.rank() < g.cols())
            return INFINITY;
        const Eigen::VectorXd c = qr.solve(rhs);
        for (std::size_t k = 0; k < set.size(); ++k)
            p[std::size_t(set[k])] = c(Eigen::Index(k));
        rhs -= g * c;
    }
    const double ssr = rhs.squaredNorm();
    return std::isfinite(ssr) ? ssr : INFINITY;
}

bool MentionsPeriodicFunction(const std::string& text)
{
    const std::string low = Lower(text);
    // This is a plain substring test, so any name containing "sin" or "cos" also counts, such as
    // asin or cosh.
    return low.find("sin") != std::string::npos || low.find("cos") != std::string::npos;
}

} // namespace

TUserModel::TUserModel()
    : m_formula(std::make_unique<TFormula>())
{ }

TUserModel::~TUserModel() = default;

bool TUserModel::Compile(const std::string& text, std::string& message)
{
    // The formula is built separately and adopted only on success, so a failed Compile leaves the
    // previous model in use.
    const std::string body = WithoutLeftSide(text);
    auto formula = std::make_unique<TFormula>();
    if (!formula->Compile(body, message)) {
        if (message.empty())
            message = "empty model";
        return false;
    }
    std::vector<std::string> lower;
    for (const std::string& name : formula->VariableNames())
        if (name != "x")
            lower.push_back(name);
    if (lower.empty()) {
        message = "no parameter";
        return false;
    }
    m_formula = std::move(formula);
    m_text = text;
    m_names.clear();
    for (const std::string& name : lower)
        m_names.push_back(FirstSpelling(body, name));
    // Every parameter starts at 1.0. The formula holds pointers into m_values and m_x, so m_values
    // must keep its storage until the next Compile.
    m_values.assign(lower.size(), 1.0);
    m_formula->BindVariable("x", &m_x);
    for (std::size_t i = 0; i < lower.size(); ++i)
        m_formula->BindVariable(lower[i], &m_values[i]);
    message.clear();
    return true;
}

void TUserModel::SetParameters(const double* p)
{
    // p must hold ParameterCount values.
    std::copy(p, p + m_values.size(), m_values.begin());
}

double TUserModel::Value(double x)
{
    m_x = x;
    // Any exception from the formula becomes NaN, so the callers have one test for an undefined
    // model.
    try {
        return m_formula->Value();
    } catch (...) {
        return kNaN;
    }
}

double TUserModel::Value(double x, const double* p)
{
    SetParameters(p);
    return Value(x);
}

TModelFitStatus FitUserModel(TUserModel& model, const std::vector<double>& x, const std::vector<double>& y,
                             const std::vector<double>& start, TFitResult& result, const TModelFitOptions& options)
{
    const int n = model.ParameterCount();
    const int m = int(std::min(x.size(), y.size()));
    result = TFitResult{};
    result.names = model.ParameterNames();
    // Needs at least as many points as parameters, and one start value per parameter. Extra
    // entries in the longer of x and y are ignored.
    if (n == 0 || m < n || int(start.size()) != n)
        return TModelFitStatus::TooFewPoints;
    const std::vector<double> xs(x.begin(), x.begin() + m), ys(y.begin(), y.begin() + m);

    TResiduals residuals{model, xs, ys, {}};
    Eigen::VectorXd p = Eigen::Map<const Eigen::VectorXd>(start.data(), n);
    Eigen::LevenbergMarquardt<TResiduals> lm(residuals);
    // maxfev counts function evaluations, not iterations, and is at least 1. gtol of 0 switches
    // off the gradient test, so only ftol and xtol end a fit.
    lm.parameters.maxfev = std::max(1, options.maxIterations);
    lm.parameters.ftol = options.tolerance;
    lm.parameters.xtol = options.tolerance;
    lm.parameters.gtol = 0.0;
    {
        Eigen::VectorXd f0(m);
        // A start that is already undefined is refused before the solver runs.
        if (!residuals.Evaluate(p.data(), f0.data()))
            return TModelFitStatus::Undefined;
    }
    const auto status = lm.minimize(p);
    result.iterations = int(lm.iter);
    using namespace Eigen::LevenbergMarquardtSpace;
    if (status == TooManyFunctionEvaluation)
        return TModelFitStatus::NotConverged;
    if (status == UserAsked || status == ImproperInputParameters || !p.allFinite())
        return TModelFitStatus::Undefined;

    Eigen::VectorXd r(m);
    Eigen::MatrixXd jac(m, n);
    // The residuals and Jacobian are computed again at the accepted parameters, so the statistics
    // describe exactly those values.
    if (!residuals.Evaluate(p.data(), r.data()) || residuals.df(p, jac) != 0)
        return TModelFitStatus::Undefined;
    for (int i = 0; i < m; ++i)
        r(i) -= ys[std::size_t(i)];
    const double ssr = r.squaredNorm();
    result.values.assign(p.data(), p.data() + n);
    result.n = m;
    // With ssr = 8 at m = 8 points, rmse is 1. With n = 2, residualSd is sqrt(8/6), about 1.155,
    // because n degrees of freedom went into the fit.
    result.rmse = std::sqrt(ssr / m);
    result.residualSd = m > n ? std::sqrt(ssr / (m - n)) : kNaN;
    result.uncertainties.assign(std::size_t(n), kNaN);
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(jac);
    // Stopped where the model no longer depends on some coefficient (an
    // exponential that has died out over the whole run): no minimum was found.
    if (qr.rank() < n)
        return TModelFitStatus::NotConverged;
    if (m > n) {
        // (JᵀJ)⁻¹ = P R⁻¹ R⁻ᵀ Pᵀ: its diagonal from the rows of R⁻¹.
        const Eigen::MatrixXd R = qr.matrixQR().topLeftCorner(n, n).triangularView<Eigen::Upper>();
        const Eigen::MatrixXd Rinv = R.triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(n, n));
        // R's columns are in pivot order, so row k of R⁻¹ belongs to the parameter at perm(k).
        const auto& perm = qr.colsPermutation().indices();
        for (int k = 0; k < n; ++k)
            result.uncertainties[std::size_t(perm(k))] = result.residualSd * Rinv.row(k).norm();
    }
    result.r2 = kNaN;
    // R² is reported only for a model linear in its parameters. If all y are equal, sst is 0 and
    // R² stays NaN.
    if (IsLinearInParameters(model, xs)) {
        const double mean = Eigen::Map<const Eigen::VectorXd>(ys.data(), m).mean();
        double sst = 0;
        for (const double v : ys)
            sst += (v - mean) * (v - mean);
        result.r2 = sst > 0 ? 1.0 - ssr / sst : kNaN;
    }
    return TModelFitStatus::Converged;
}

bool IsLinearInParameters(TUserModel& model, const std::vector<double>& x)
{
    std::vector<double> sample;
    for (const std::size_t i : Spread(x.size(), 25))
        sample.push_back(x[i]);
    std::vector<double> p(std::size_t(model.ParameterCount()));
    // A non-round test point: 0.37, 0.48, 0.59 and so on. The model is linear only when every
    // parameter lands in the set.
    for (std::size_t j = 0; j < p.size(); ++j)
        p[j] = 0.37 + 0.11 * double(j);
    return int(LinearSet(model, sample, p).size()) == model.ParameterCount();
}

void GuessStartValues(TUserModel& model, const std::vector<double>& x, const std::vector<double>& y,
                      std::vector<double>& values)
{
    const int n = model.ParameterCount();
    // New entries start at 1.0, and existing ones are kept. With fewer points than parameters,
    // they are returned unchanged.
    values.resize(std::size_t(n), 1.0);
    std::vector<double> xs, ys;
    for (const std::size_t i : Spread(std::min(x.size(), y.size()), 400)) {
        xs.push_back(x[i]);
        ys.push_back(y[i]);
    }
    if (xs.size() < std::size_t(n))
        return;
    const std::vector<int> linear = LinearSet(model, xs, values);
    std::vector<int> others;
    for (int j = 0; j < n; ++j)
        if (std::find(linear.begin(), linear.end(), j) == linear.end())
            others.push_back(j);

    std::vector<double> best = values;
    // The linear coefficients are solved directly for each trial. Only the remaining parameters
    // are searched, one at a time over the grid, in two passes.
    double bestSsr = SolveLinearPart(model, xs, ys, linear, best);

    std::vector<double> grid;
    // Gives 33 magnitudes from 1e-4 to 1e4, a quarter decade apart, each with both signs: 66
    // candidates.
    for (int e = -16; e <= 16; ++e) {
        grid.push_back(std::pow(10.0, e / 4.0));
        grid.push_back(-std::pow(10.0, e / 4.0));
    }
    const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
    const double span = *hi - *lo;
    if (MentionsPeriodicFunction(model.Text()) && span > 0) {
        // Angular frequencies of half a period up to a period every four points.
        const double cycles = std::max(1.0, double(xs.size()) / 4.0);
        // Counted in quarter cycles, from two of them.
        const int quarters = static_cast<int>(std::floor(4 * cycles));
        // For 40 points over a span of 10, q runs from 2 to 40. The frequency goes from π/10, half
        // a period over the run, to 2π, one period per four points.
        for (int q = 2; q <= quarters; ++q)
            grid.push_back(2 * M_PI * (q / 4.0) / span);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (const int k : others) {
            for (const double candidate : grid) {
                std::vector<double> trial = best;
                trial[std::size_t(k)] = candidate;
                const double ssr = SolveLinearPart(model, xs, ys, linear, trial);
                if (ssr < bestSsr) {
                    bestSsr = ssr;
                    best = trial;
                }
            }
        }
    }
    // The guess is adopted only if some trial left a finite sum of squares.
    if (std::isfinite(bestSsr))
        values = best;
}

std::string FitResultText(const TFitResult& result, const std::string& model)
{
    std::string text;
    char line[256];
    if (!model.empty())
        text += model + "\n";
    for (std::size_t i = 0; i < result.values.size(); ++i) {
        // A parameter without a name is shown as k followed by its index. The ± part appears only
        // for a finite uncertainty.
        const std::string& name = i < result.names.size() ? result.names[i] : std::string("k") + std::to_string(i);
        const double u = i < result.uncertainties.size() ? result.uncertainties[i] : kNaN;
        if (std::isfinite(u))
            std::snprintf(line, sizeof line, "%s = %.6g ± %.3g\n", name.c_str(), result.values[i], u);
        else
            std::snprintf(line, sizeof line, "%s = %.6g\n", name.c_str(), result.values[i]);
        text += line;
    }
    // snprintf cuts a line at the 256-byte buffer, so a very long name is truncated, not
    // overflowed.
    std::snprintf(line, sizeof line, "RMSE = %.6g\nN = %d\n", result.rmse, result.n);
    text += line;
    if (std::isfinite(result.r2)) {
        std::snprintf(line, sizeof line, "R² = %.8f\n", result.r2);
        text += line;
    }
    return text;
}

} // namespace qlx
