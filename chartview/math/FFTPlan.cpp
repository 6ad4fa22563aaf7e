// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FFTPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <utility>

namespace qlx::fft {

namespace {

// Builds FFT plans for any length and keeps recent ones for reuse. TEstimator compares rough
// operation counts for four strategies and memoizes the best per length: direct mixed-radix
// Stockham passes for lengths whose primes are all at most kMaxDirectRadix, Rader's method for
// primes, Bluestein's chirp convolution, or splitting off one large prime from a smooth remainder.
// TPlanBuilder turns that choice into a TPlan, with pass descriptors, twiddle and filter tables
// held by the plan, a nested sub-plan for the indirect strategies, and a total scratch size.
// CachedPlan shares plans across threads, and Run executes one with a per-thread aligned scratch
// buffer.
constexpr int kOddPrimes[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
// The largest listed odd prime must equal kMaxDirectRadix, so Radices can strip every prime factor
// of a smooth length using this table alone.
static_assert(kOddPrimes[std::size(kOddPrimes) - 1] == kMaxDirectRadix);

// Distinct prime factors of n, ascending, with their multiplicities.
std::vector<std::pair<int, int>> PrimeFactors(int n)
{
    std::vector<std::pair<int, int>> factors;
    // Trial division up to the square root, by 2 and then by odd numbers only. The product is
    // taken in long long so d*d cannot overflow near INT_MAX. For example, 360 gives (2,3), (3,2),
    // (5,1). For n of 0 or 1 the loop never runs and the result is empty.
    for (int d = 2; static_cast<long long>(d) * d <= n; d += d == 2 ? 1 : 2) {
        if (n % d != 0)
            continue;
        int count = 0;
        while (n % d == 0) {
            n /= d;
            ++count;
        }
        factors.emplace_back(d, count);
    }
    // Whatever remains above 1 is a single prime larger than the square root of the original n.
    // For 74 = 2·37, this appends (37,1).
    if (n > 1)
        factors.emplace_back(n, 1);
    return factors;
}

// A length with no prime factor above kMaxDirectRadix; n = 1 has no factors and counts as smooth.
bool IsSmooth(int n)
{
    for (const auto& [p, count] : PrimeFactors(n))
        if (p > kMaxDirectRadix)
            return false;
    return true;
}

// The radices of a smooth n in pass order: eights and fours first (a first pass
// of eight fills whole vectors from the second pass on), then the odd primes.
std::vector<int> Radices(int n)
{
    std::vector<int> radices;
    int twos = 0;
    while (n % 2 == 0) {
        n /= 2;
        ++twos;
    }
    // Twos are grouped into eights, and the remainder of twos modulo 3 picks the tail. With 2^7,
    // twos = 7 and eights = 2; the remainder 1 becomes 8,4,4 rather than 8,8,2. With 2^5 the
    // result is 8,4, and a lone 2 stays 2.
    int eights = twos / 3;
    switch (twos % 3) {
    case 1:
        if (eights > 0) {
            --eights;
            radices.assign(std::size_t(eights), 8);
            radices.push_back(4);
            radices.push_back(4);
        } else {
            radices.push_back(2);
        }
        break;
    case 2:
        radices.assign(std::size_t(eights), 8);
        radices.push_back(4);
        break;
    default:
        radices.assign(std::size_t(eights), 8);
        break;
    }
    // Odd primes are appended in ascending order, once per multiplicity. Any factor above 31 is
    // silently dropped, so callers must pass smooth lengths.
    for (const int p : kOddPrimes)
        while (n % p == 0) {
            n /= p;
            radices.push_back(p);
        }
    return radices;
}

// Rough work per point of one pass, in vector operations: the kernel, the
// twiddles of every pass but the first, the loads and stores.
double PassCost(int radix, bool twiddled)
{
    double kernel = 0;
    switch (radix) {
    case 2:
        kernel = 2;
        break;
    case 3:
        kernel = 4.5;
        break;
    case 4:
        kernel = 4;
        break;
    case 5:
        kernel = 7;
        break;
    case 8:
        kernel = 6.5;
        break;
    default: {
        // Radices 7 to 31 use a generic odd-radix count with h = (r-1)/2. For radix 7, h = 3 and
        // the kernel costs (36+18)/7 ≈ 7.7.
        const double h = (radix - 1) / 2.0;
        kernel = (4 * h * h + 6 * h) / radix;
    }
    }
    // There is one complex multiply for each non-zero output leg. For radix 8 this adds 6·7/8 =
    // 5.25; the constant 4 covers loads and stores.
    const double twiddle = twiddled ? 6.0 * (radix - 1) / radix : 0.0;
    return kernel + twiddle + 4.0;
}

double RadicesCost(const std::vector<int>& radices)
{
    double cost = 0;
    // Only the first pass has no twiddles. The sum is per point, so callers multiply it by the
    // length.
    for (std::size_t i = 0; i < radices.size(); ++i)
        cost += PassCost(radices[i], i > 0);
    return cost;
}

long long PowMod(long long base, long long exponent, long long mod)
{
    // Square-and-multiply. Taking 1 % mod makes the result 0 when mod is 1. The operands stay
    // below mod, which here comes from an int, so every product fits in long long.
    long long result = 1 % mod;
    base %= mod;
    while (exponent > 0) {
        if (exponent & 1)
            result = result * base % mod;
        base = base * base % mod;
        exponent >>= 1;
    }
    return result;
}

int PrimitiveRoot(int p)
{
    const auto factors = PrimeFactors(p - 1);
    // g is a primitive root when g^((p-1)/f) ≠ 1 for each prime f dividing p-1. For p = 7 (f = 2,
    // 3), g = 2 fails because 2^3 ≡ 1, while 3 passes with 3^3 ≡ 6 and 3^2 ≡ 2, so it returns 3.
    for (int g = 2; g < p; ++g) {
        bool generates = true;
        for (const auto& [f, count] : factors)
            if (PowMod(g, (p - 1) / f, p) == 1) {
                generates = false;
                break;
            }
        if (generates)
            return g;
    }
    return 1; // p = 2
}

// e^(-2πi·e/period), worked out in double and rounded once.
void Twiddle(long long e, long long period, float& re, float& im)
{
    // The exponent is reduced before the angle is formed, so large products such as k·t never turn
    // into many whole turns of lost double precision.
    e %= period;
    const double angle = -2.0 * M_PI * static_cast<double>(e) / static_cast<double>(period);
    re = static_cast<float>(std::cos(angle));
    im = static_cast<float>(std::sin(angle));
}

// The strategies, each with the estimated work of a length.
enum class TChoice { Stockham, Rader, Bluestein, Split };
// The chosen strategy, its estimated work, and the one size parameter that strategy needs.
struct TEstimate {
    TChoice choice = TChoice::Stockham;
    double cost = 0;
    int convolution = 0; // Bluestein's length
    int rows = 0;        // Split's rows
};

// Memoizes Best per length in m_known. Best recurses into Best(n-1) for Rader and Best(q) for
// Split, so one estimator is shared across a whole plan tree.
class TEstimator {
public:
    // The estimate of n computed the given way, when that way applies.
    std::optional<TEstimate> Forced(int n, TPlanKind kind)
    {
        // Returns an estimate only when the requested strategy applies, with cost left at 0
        // because it is not compared. Rader needs a prime above 2. Split needs the largest prime
        // above kMaxDirectRadix, occurring once, with a smooth cofactor above 1. Bluestein always
        // applies.
        const auto factors = PrimeFactors(n);
        switch (kind) {
        case TPlanKind::Stockham:
            if (IsSmooth(n))
                return TEstimate{TChoice::Stockham, 0, 0, 0};
            break;
        case TPlanKind::Rader:
            if (n > 2 && factors.size() == 1 && factors[0].second == 1)
                return TEstimate{TChoice::Rader, 0, 0, 0};
            break;
        case TPlanKind::Split:
            if (!factors.empty() && factors.back().first > kMaxDirectRadix && factors.back().second == 1 &&
                n / factors.back().first > 1 && IsSmooth(n / factors.back().first))
                return TEstimate{TChoice::Split, 0, 0, n / factors.back().first};
            break;
        case TPlanKind::Bluestein:
            return BestBluestein(n);
        }
        return std::nullopt;
    }

    const TEstimate& Best(int n)
    {
        const auto known = m_known.find(n);
        if (known != m_known.end())
            return known->second;
        TEstimate best;
        if (IsSmooth(n)) {
            best.cost = n * RadicesCost(Radices(n));
        } else {
            best = BestBluestein(n);
            const auto factors = PrimeFactors(n);
            if (factors.size() == 1 && factors[0].second == 1) {
                // Rader costs two transforms of length n-1 plus 18 per point. The recursion always
                // works on a smaller length, and that length is memoized too.
                const double rader = 2 * Best(n - 1).cost + 18.0 * n;
                if (rader < best.cost)
                    best = TEstimate{TChoice::Rader, rader, 0, 0};
            } else {
                // One large prime q once, the rest smooth: q-point transforms of
                // the rows, then short ones across them.
                const auto [q, count] = factors.back();
                const int rows = n / q;
                if (count == 1 && IsSmooth(rows)) {
                    // For n = 2·37, rows = 2 and q = 37. The cost is 2·(Best(37) + 12·37) for the
                    // row transforms plus 74 times the per-point cost of the radix-2 passes across
                    // them.
                    const double split = rows * (Best(q).cost + 12.0 * q) + double(n) * RadicesCost(Radices(rows));
                    if (split < best.cost)
                        best = TEstimate{TChoice::Split, split, 0, rows};
                }
            }
        }
        // A reference into the map is returned. Node references in std::map stay valid while
        // recursive calls insert other lengths.
        return m_known[n] = best;
    }

private:
    TEstimate BestBluestein(int n)
    {
        // A linear convolution of n points with a chirp of 2n-1 taps needs a circular length of at
        // least 2n-1.
        const long long least = 2LL * n - 1;
        TEstimate best{TChoice::Bluestein, 0, 0, 0};
        // Smooth lengths from the least one up to twice it.
        for (long long a = 1; a <= 2 * least; a *= 2)
            for (long long b = a; b <= 2 * least; b *= 3)
                for (long long c = b; c <= 2 * least; c *= 5)
                    for (long long d = c; d <= 2 * least; d *= 7) {
                        // The loops enumerate every 2^a·3^b·5^c·7^d up to twice the least length.
                        // Candidates below the least length, or above 2^30, are skipped. For n =
                        // 37 (least 73), this considers 75, 80, 81, 84 and so on.
                        if (d < least || d > (1LL << 30))
                            continue;
                        const int m = static_cast<int>(d);
                        // The cost is two transforms of length m, 10 per point of m for the
                        // pointwise product and padding, and 12 per input point for the chirps.
                        const double cost = 2 * m * RadicesCost(Radices(m)) + 10.0 * m + 12.0 * n;
                        // A convolution of 0 means no candidate has been taken yet, so the first
                        // valid length always wins.
                        if (best.convolution == 0 || cost < best.cost) {
                            best.cost = cost;
                            best.convolution = m;
                        }
                    }
        return best;
    }

    std::map<int, TEstimate> m_known;
};

std::size_t ScratchOf(const TPlanData& data)
{
    return data.scratchFloats;
}

} // namespace

// Builds a plan and, recursively through Make, its sub-plans. All of them share the caller's
// kernel set and estimator.
class TPlanBuilder {
public:
    TPlanBuilder(const TKernelSet& kernels, TEstimator& estimator)
        : m_kernels(kernels)
        , m_estimator(estimator)
    { }

    std::unique_ptr<TPlan> Make(int n, std::optional<TPlanKind> kind = std::nullopt)
    {
        auto plan = std::make_unique<TPlan>();
        plan->m_kernels = &m_kernels;
        TPlanData& d = plan->m_data;
        d.n = n;
        d.lanes = m_kernels.lanes;
        std::optional<TEstimate> forced;
        if (kind)
            forced = m_estimator.Forced(n, *kind);
        // A forced strategy that does not apply to n falls back to the estimator's best choice.
        const TEstimate estimate = forced ? *forced : m_estimator.Best(n);
        switch (estimate.choice) {
        case TChoice::Stockham:
            MakeStockham(*plan);
            break;
        case TChoice::Rader:
            MakeRader(*plan);
            break;
        case TChoice::Bluestein:
            MakeBluestein(*plan, estimate.convolution);
            break;
        case TChoice::Split:
            MakeSplit(*plan, estimate.rows);
            break;
        }
        return plan;
    }

private:
    // Allocates a zero-filled table owned by the plan. The pass and plan data keep raw pointers
    // into these tables.
    static float* NewTable(TPlan& plan, std::size_t count)
    {
        plan.m_tables.emplace_back(count, 0.0f);
        return plan.m_tables.back().data();
    }

    // The passes of a rows-long transform; `narrow` lays out twiddles of passes
    // narrower than a vector for the vector kernels.
    std::vector<TPassData> Passes(TPlan& plan, int length, bool vectorModes)
    {
        // ns is the product of the radices already applied, that is, the span each pass combines.
        const std::vector<int> radices = Radices(length);
        const int lanes = m_kernels.lanes;
        const int count = static_cast<int>(radices.size());
        std::vector<TPassData> passes;
        int ns = 1;
        for (int i = 0; i < count; ++i) {
            const int r = radices[static_cast<std::size_t>(i)];
            TPassData p{};
            p.radix = r;
            p.ns = ns;
            p.mode = TPassMode::General;
            // With vector kernels, the first of several passes gets its own mode. A middle pass
            // whose span is narrower than a vector and divides the lane count becomes Narrow.
            if (vectorModes && lanes > 1) {
                if (i == 0 && count > 1)
                    p.mode = TPassMode::First;
                else if (i > 0 && i + 1 < count && ns < lanes && lanes % ns == 0)
                    p.mode = TPassMode::Narrow;
            }
            if (ns > 1) {
                // Narrow passes repeat the ns twiddles to fill a whole vector. For n = 30 (radices
                // 2,3,5) with 8 lanes, the radix-3 pass has ns = 2, stride 8, and the pattern t
                // mod 2 repeats four times.
                const int stride = p.mode == TPassMode::Narrow ? lanes : ns;
                p.twStride = stride;
                float* re = NewTable(plan, std::size_t(r - 1) * std::size_t(stride));
                float* im = NewTable(plan, std::size_t(r - 1) * std::size_t(stride));
                const long long period = static_cast<long long>(ns) * r;
                for (int k = 1; k < r; ++k)
                    for (int t = 0; t < stride; ++t) {
                        const std::size_t at = std::size_t(k - 1) * std::size_t(stride) + std::size_t(t);
                        // Leg k at position t gets e^(-2πi·k·(t mod ns)/(ns·r)), stored leg by leg
                        // with stride entries per leg.
                        Twiddle(static_cast<long long>(k) * (t % ns), period, re[at], im[at]);
                    }
                p.twRe = re;
                p.twIm = im;
            }
            // Odd radices use a table of cos and sin of +2πk/r. Radices 2, 4 and 8 need no such
            // table.
            if (r != 2 && r != 4 && r != 8) {
                float* c = NewTable(plan, std::size_t(r));
                float* s = NewTable(plan, std::size_t(r));
                for (int k = 0; k < r; ++k) {
                    const double angle = 2.0 * M_PI * k / r;
                    c[k] = static_cast<float>(std::cos(angle));
                    s[k] = static_cast<float>(std::sin(angle));
                }
                p.oddCos = c;
                p.oddSin = s;
            }
            passes.push_back(p);
            ns *= r;
        }
        return passes;
    }

    void MakeStockham(TPlan& plan)
    {
        TPlanData& d = plan.m_data;
        d.kind = TPlanKind::Stockham;
        plan.m_passes = Passes(plan, d.n, true);
        d.passCount = static_cast<int>(plan.m_passes.size());
        d.passes = plan.m_passes.data();
        // A single pass needs no scratch; otherwise 4n floats are reserved.
        d.scratchFloats = d.passCount >= 2 ? 4 * std::size_t(d.n) : 0;
    }

    // The transform of `values` (split parts, in place) with the sub-plan, scaled.
    void TransformKernel(const TPlan& sub, float* re, float* im, double scale)
    {
        // The sub-plan runs out of place into temporaries, then the result is written back scaled.
        // The extra scratch float keeps the buffer non-empty even when the sub-plan asks for none.
        const std::size_t m = std::size_t(sub.m_data.n);
        std::vector<float> outRe(m), outIm(m), scratch(ScratchOf(sub.m_data) + 1);
        m_kernels.split(sub.m_data, re, im, outRe.data(), outIm.data(), scratch.data());
        for (std::size_t k = 0; k < m; ++k) {
            re[k] = static_cast<float>(outRe[k] * scale);
            im[k] = static_cast<float>(outIm[k] * scale);
        }
    }

    void MakeRader(TPlan& plan)
    {
        TPlanData& d = plan.m_data;
        const int p = d.n;
        const int m = p - 1;
        d.kind = TPlanKind::Rader;
        plan.m_sub = Make(m);
        const int g = PrimitiveRoot(p);
        // Fermat's little theorem gives g^(p-2) as the inverse of g modulo p. For p = 7 with g =
        // 3, the inverse is 5.
        const int inverse = static_cast<int>(PowMod(g, p - 2, p));
        plan.m_gather.resize(std::size_t(m));
        plan.m_scatter.resize(std::size_t(m));
        long long up = 1, down = 1;
        // gather[b] = g^b and scatter[b] = g^-b modulo p. For p = 7 these are 1,3,2,6,4,5 and
        // 1,5,4,6,2,3, which reorder the non-zero indices into a cyclic convolution of length p-1.
        for (int b = 0; b < m; ++b) {
            plan.m_gather[std::size_t(b)] = static_cast<int>(up);
            plan.m_scatter[std::size_t(b)] = static_cast<int>(down);
            up = up * g % p;
            down = down * inverse % p;
        }
        // c_s = e^(-2πi·g^-s/p); its transform over 1/m makes the convolution.
        float* re = NewTable(plan, std::size_t(m));
        float* im = NewTable(plan, std::size_t(m));
        for (int s = 0; s < m; ++s)
            Twiddle(plan.m_scatter[std::size_t(s)], p, re[s], im[s]);
        // The filter is stored already transformed and scaled by 1/m, so it is built once per
        // plan.
        TransformKernel(*plan.m_sub, re, im, 1.0 / m);
        d.kernelRe = re;
        d.kernelIm = im;
        d.gather = plan.m_gather.data();
        d.scatter = plan.m_scatter.data();
        d.sub = &plan.m_sub->m_data;
        // 4m floats plus whatever the length-m sub-plan itself needs.
        d.scratchFloats = 4 * std::size_t(m) + ScratchOf(*d.sub);
    }

    void MakeBluestein(TPlan& plan, int m)
    {
        TPlanData& d = plan.m_data;
        const int n = d.n;
        d.kind = TPlanKind::Bluestein;
        plan.m_sub = Make(m);
        float* chirpRe = NewTable(plan, std::size_t(n));
        float* chirpIm = NewTable(plan, std::size_t(n));
        const long long period = 2LL * n;
        // chirp_k = e^(-πi·k²/n). Reducing k² modulo 2n keeps the angle small for large k.
        for (long long k = 0; k < n; ++k)
            Twiddle(k * k % period, period, chirpRe[k], chirpIm[k]);
        // b_k = conj(chirp_k) for |k| < n, around the circle of m.
        float* re = NewTable(plan, std::size_t(m));
        float* im = NewTable(plan, std::size_t(m));
        // The filter is placed at k and mirrored at m-k. Because m ≥ 2n-1, the mirror m-k ≥ n
        // never overwrites the front half, and the entries in between stay zero.
        for (int k = 0; k < n; ++k) {
            re[k] = chirpRe[k];
            im[k] = -chirpIm[k];
            if (k > 0) {
                re[m - k] = chirpRe[k];
                im[m - k] = -chirpIm[k];
            }
        }
        TransformKernel(*plan.m_sub, re, im, 1.0 / m);
        d.chirpRe = chirpRe;
        d.chirpIm = chirpIm;
        d.kernelRe = re;
        d.kernelIm = im;
        d.sub = &plan.m_sub->m_data;
        d.scratchFloats = 4 * std::size_t(m) + ScratchOf(*d.sub);
    }

    void MakeSplit(TPlan& plan, int rows)
    {
        TPlanData& d = plan.m_data;
        const int n = d.n;
        // The estimator picks rows as n divided by its large prime, so q here is that prime and
        // the sub-plan is a q-point transform.
        const int q = n / rows;
        d.kind = TPlanKind::Split;
        plan.m_sub = Make(q);
        // Row passes are built without vector modes, so each pass keeps the general layout.
        plan.m_rowPasses = Passes(plan, rows, false);
        d.rows = rows;
        d.rowPassCount = static_cast<int>(plan.m_rowPasses.size());
        d.rowPasses = plan.m_rowPasses.data();
        float* re = NewTable(plan, std::size_t(n));
        float* im = NewTable(plan, std::size_t(n));
        for (long long row = 0; row < rows; ++row)
            for (long long k = 0; k < q; ++k)
                Twiddle(row * k, n, re[row * q + k], im[row * q + k]);
        d.splitTwRe = re;
        d.splitTwIm = im;
        d.sub = &plan.m_sub->m_data;
        // 2q floats plus 4n floats, plus the scratch of the q-point sub-plan.
        d.scratchFloats = 2 * std::size_t(q) + 4 * std::size_t(n) + ScratchOf(*d.sub);
    }

    const TKernelSet& m_kernels;
    TEstimator& m_estimator;
};

std::string TPlan::Describe() const
{
    const auto radices = [](const TPassData* passes, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += 'x';
            text += std::to_string(passes[i].radix);
        }
        return text;
    };
    switch (m_data.kind) {
    case TPlanKind::Stockham:
        // Smooth plans show their radices, such as 8x4x4, and n = 1 with no passes shows "1". A
        // prime 7 shows as rader(2x3), since its length-6 sub-plan has radices 2 and 3.
        return m_data.passCount == 0 ? std::string("1") : radices(m_data.passes, m_data.passCount);
    case TPlanKind::Rader:
        return "rader(" + m_sub->Describe() + ")";
    case TPlanKind::Bluestein:
        return "bluestein(" + m_sub->Describe() + ")";
    case TPlanKind::Split:
        return "split(" + radices(m_data.rowPasses, m_data.rowPassCount) + " of " + m_sub->Describe() + ")";
    }
    return {};
}

const TKernelSet& FastestKernels()
{
#if defined(__x86_64__) || defined(__i386__)
    // The CPU check runs once per process. AVX2 kernels are used only when FMA is also present.
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (avx2)
        return avx2::Kernels;
#endif
    return generic::Kernels;
}

std::vector<const TKernelSet*> UsableKernels()
{
    // The generic set is always listed first, and the faster set is added only when it differs.
    std::vector<const TKernelSet*> sets{&generic::Kernels};
    if (&FastestKernels() != &generic::Kernels)
        sets.push_back(&FastestKernels());
    return sets;
}

std::unique_ptr<TPlan> MakePlan(int n, const TKernelSet& kernels, std::optional<TPlanKind> kind)
{
    // Each call starts a fresh estimator, so its memoized costs do not outlive the call.
    TEstimator estimator;
    return TPlanBuilder(kernels, estimator).Make(n, kind);
}

const std::shared_ptr<const TPlan>& CachedPlan(int n)
{
    // The length used last on this thread needs no lock, nor a count of its
    // owners touched: short transforms are called often.
    thread_local int lastLength = 0;
    thread_local std::shared_ptr<const TPlan> lastPlan;
    // The returned reference is to this thread's lastPlan and stays valid until the thread's next
    // call. The first call always misses, because lastPlan starts empty.
    if (lastLength == n && lastPlan)
        return lastPlan;

    constexpr std::size_t kKept = 8;
    static std::mutex lock;
    static std::list<std::shared_ptr<const TPlan>> recent; // most recent first
    std::shared_ptr<const TPlan> plan;
    {
        std::lock_guard guard(lock);
        // A linear search over at most kKept plans. A hit is moved to the front, so the list stays
        // in least-recently-used order.
        for (auto it = recent.begin(); it != recent.end(); ++it)
            if ((*it)->Data().n == n) {
                plan = *it;
                recent.splice(recent.begin(), recent, it);
                break;
            }
    }
    if (!plan) {
        // Made outside the lock: a long plan takes a while, other lengths need not wait.
        std::shared_ptr<const TPlan> made = MakePlan(n, FastestKernels());
        std::lock_guard guard(lock);
        // Another thread may have cached the same length while this one was building. In that case
        // the earlier plan is used and the new one is discarded.
        for (const auto& kept : recent)
            if (kept->Data().n == n)
                plan = kept;
        if (!plan) {
            plan = made;
            recent.push_front(plan);
            // Beyond eight plans, the least recently used one is dropped; threads still holding it
            // keep it alive.
            if (recent.size() > kKept)
                recent.pop_back();
        }
    }
    lastLength = n;
    lastPlan = std::move(plan);
    return lastPlan;
}

void Run(const TPlan& plan, const TSingleComplex* input, TSingleComplex* output)
{
    // Cache-line aligned, for the kernels' vector loads.
    static constexpr std::align_val_t kAlign{64};
    struct TScratch {
        struct TRelease {
            // Memory from the aligned operator new must be released with the matching aligned
            // delete.
            void operator()(float* p) const { ::operator delete(p, kAlign); }
        };
        std::unique_ptr<float, TRelease> floats;
        std::size_t size = 0;
        float* Get(std::size_t count)
        {
            // The buffer only grows. The old buffer is freed and size zeroed before allocating, so
            // a throwing allocation leaves an empty, consistent buffer rather than a stale size.
            if (count > size) {
                floats.reset();
                size = 0;
                floats.reset(static_cast<float*>(::operator new(count * sizeof(float), kAlign)));
                size = count;
            }
            return floats.get();
        }
    };
    thread_local TScratch scratch;
    static_assert(sizeof(TSingleComplex) == 2 * sizeof(float));
    // At least one float is requested, so a plan needing no scratch still gets a valid pointer.
    float* work = scratch.Get(std::max<std::size_t>(plan.Data().scratchFloats, 1));
    // The size assert above guarantees each complex value is an interleaved re/im pair of floats.
    plan.Kernels().interleaved(plan.Data(), reinterpret_cast<const float*>(input), reinterpret_cast<float*>(output),
                               work);
}

} // namespace qlx::fft
