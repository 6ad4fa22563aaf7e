// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FFTs.h"

#include "FFTPlan.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qlx {

namespace {

// The radices taken straight from the table; they are tried from the end, so the largest one that
// divides what is left of the length comes first.
constexpr int kRadixTable[] = {2, 3, 4, 5, 8, 10};

} // namespace

void FFTFactorize(int n, int& count, TFFTFactors& factors)
{
    count = 0;
    factors.fill(0);
    if (n == 1) {
        factors[count++] = 1;
        return;
    }
    int rest = n;
    // t moves down only once its radix stops dividing, so one radix is taken as often as it
    // divides: 64 gives 8, 8, and 16 gives 8, 2.
    for (int t = int(std::size(kRadixTable)) - 1; t >= 0 && rest > 1;) {
        const int entry = kRadixTable[t];
        if (rest % entry == 0) {
            rest /= entry;
            factors[count++] = entry;
        } else {
            --t;
        }
    }
    // 2·8 makes two passes of radix 4, which are cheaper.
    if (count > 0 && factors[count - 1] == 2) {
        for (int i = count - 2; i >= 0; --i) {
            if (factors[i] == 8) {
                factors[i] = 4;
                factors[count - 1] = 4;
                break;
            }
        }
    }
    // Whatever the table leaves is split by trial division, smallest divisor first; anything above
    // 1 left after that is prime, so 14 gives 2 from the table, then 7.
    if (rest > 1) {
        const int b = static_cast<int>(std::sqrt(double(rest)));
        for (int d = 2; d <= b && rest > 1;) {
            if (rest % d == 0) {
                rest /= d;
                factors[count++] = d;
            } else {
                ++d;
            }
        }
        if (rest > 1)
            factors[count++] = rest;
    }
    // Table factors went in largest first and trial factors smallest first, so reversing gives the
    // pass order: 14 becomes 7, 2.
    std::reverse(factors.begin(), factors.begin() + count);
}

void FFTTransform(const TSingleComplex* input, TSingleComplex* output, int n)
{
    if (n <= 0)
        return;
    if (n == 1) {
        output[0] = input[0];
        return;
    }
    fft::Run(*fft::CachedPlan(n), input, output);
}

} // namespace qlx
