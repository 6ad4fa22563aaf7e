// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uAmoeba.h"

namespace qlx {

namespace {

constexpr int kMaxSteps = 500;

void zeroVector(DoubleArr& v)
{
    for (auto& x : v)
        x = 0.0L;
}

// Copies to.size() elements, so `from` must be at least as long as `to`.
void copyVector(DoubleArr& to, const DoubleArr& from)
{
    for (std::size_t i = 0; i < to.size(); ++i)
        to[i] = from[i];
}

struct Ranking {
    int best = 0, worst = 0, sw = 0, sb = 0;
};

// best and worst come from the first-min and first-max rules. Among the other vertices, sw is the
// highest and sb the lowest, where a later equal one wins. For values {3,1,4,2}: best = 1 and
// worst = 2, sw = 0 (value 3) and sb = 3 (value 2).
Ranking rank(const DoubleArr& values)
{
    Ranking r;
    r.best = IndexOfMin(values);
    r.worst = IndexOfMax(values);
    r.sw = r.best;
    r.sb = r.worst;
    for (int i = 0; i < int(values.size()); ++i) {
        if (i == r.best || i == r.worst)
            continue;
        if (values[i] > values[r.sw])
            r.sw = i;
        if (values[i] <= values[r.sb])
            r.sb = i;
    }
    return r;
}

} // namespace

int IndexOfMin(const DoubleArr& values)
{
    int index = 0;
    for (int i = 1; i < int(values.size()); ++i)
        if (values[i] < values[index])
            index = i;
    return index;
}

int IndexOfMax(const DoubleArr& values)
{
    int index = 0;
    for (int i = 1; i < int(values.size()); ++i)
        if (values[i] > values[index])
            index = i;
    return index;
}

void Combine(DoubleArr& out, const DoubleArr& P, const DoubleArr& Q, long double c1, long double c2)
{
    for (std::size_t i = 0; i < P.size(); ++i)
        out[i] = c1 * P[i] + c2 * Q[i];
}

int AmoebaMinimize(const TAmoebaFunction& function, matrx2& simplex, DoubleArr& values, int /*vertexCount*/,
                   int rowWidth, int /*dimension*/, long double tolerance, int& iterations)
{
    // The simplex has rowWidth + 1 vertices of rowWidth coordinates, and values is sized to match.
    const int n = rowWidth;
    // The work vectors are made once; the loop takes no memory.
    DoubleArr sum(n), c(n), r(n), e(n), a(n), b(n), eval(n);
    values.resize(n + 1);

    // Each call hands the function the same work vector eval, filled with the point, so no
    // evaluation allocates.
    auto evaluate = [&](const DoubleArr& p) {
        copyVector(eval, p);
        return function(eval);
    };

    for (int i = 0; i <= n; ++i)
        values[i] = evaluate(simplex[i]);
    Ranking k = rank(values);
    iterations = 0;

    const long double inv = 1.0L / n;
    while (values[k.worst] > values[k.best] + tolerance && iterations < kMaxSteps) {
        zeroVector(sum);
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j < n; ++j)
                sum[j] += simplex[i][j];
        // c is the centroid of every vertex but the worst: (sum − worst)/n. For the vertices
        // (0,0), (2,0) and (0,2) with (0,2) the worst, sum = (2,2) and c = (1,0).
        Combine(c, sum, simplex[k.worst], inv, -inv);

        // The reflection is r = 2c − worst, which gives (2,−2) in the example above.
        Combine(r, c, simplex[k.worst], 2.0L, -1.0L);
        const long double yr = evaluate(r);
        if (yr < values[k.sw]) {
            if (yr <= values[k.sb]) {
                // The expansion e = 2r − c is tried only when r is no worse than sb, the lowest of
                // the other vertices. It is kept only if it beats sb, and r is kept otherwise.
                Combine(e, r, c, 2.0L, -1.0L);
                const long double ye = evaluate(e);
                if (ye < values[k.sb]) {
                    copyVector(simplex[k.worst], e);
                    values[k.worst] = ye;
                } else {
                    copyVector(simplex[k.worst], r);
                    values[k.worst] = yr;
                }
            } else {
                copyVector(simplex[k.worst], r);
                values[k.worst] = yr;
            }
        } else {
            // r is no better than the second worst. It still replaces the worst if it improves on
            // it, and then two contractions are tried.
            if (yr < values[k.worst]) {
                copyVector(simplex[k.worst], r);
                values[k.worst] = yr;
            }
            // a lies halfway between c and the worst vertex, which may now be r. b lies halfway
            // between c and r. The better of the two replaces the worst if it improves on it.
            Combine(a, c, simplex[k.worst], 0.5L, 0.5L);
            long double ya = evaluate(a);
            Combine(b, c, r, 0.5L, 0.5L);
            const long double yb = evaluate(b);
            if (yb < ya) {
                copyVector(a, b);
                ya = yb;
            }
            if (ya < values[k.worst]) {
                copyVector(simplex[k.worst], a);
                values[k.worst] = ya;
            } else {
                // No contraction helped, so every vertex but the best moves halfway toward it and
                // is evaluated again.
                for (int i = 0; i <= n; ++i) {
                    if (i == k.best)
                        continue;
                    Combine(simplex[i], simplex[i], simplex[k.best], 0.5L, 0.5L);
                    values[i] = evaluate(simplex[i]);
                }
            }
        }
        // The vertices are ranked again after every step, because any branch may have changed
        // which vertex is best or worst.
        k = rank(values);
        ++iterations;
    }
    // The simplex and values are left holding the final vertices, with the returned index being
    // the best of them.
    return k.best;
}

} // namespace qlx
