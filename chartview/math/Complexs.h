// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace qlx {

// One value of the spectrum arrays: two single-precision reals, 8 bytes. A plain
// aggregate: TSingleComplex{} and std::vector<TSingleComplex>(n) are zero, while
// the transform's work arrays are not cleared on every pass.
struct TSingleComplex {
    float re;
    float im;
};
static_assert(sizeof(TSingleComplex) == 8);

// Each result is computed in double and rounded to single precision once, when it
// is stored; the products of two floats are exact in double, so a·b rounds once.
inline TSingleComplex ComplexMake(double re, double im)
{
    return {static_cast<float>(re), static_cast<float>(im)};
}

inline TSingleComplex ComplexAdd(TSingleComplex a, TSingleComplex b)
{
    return {a.re + b.re, a.im + b.im};
}

inline TSingleComplex ComplexSub(TSingleComplex a, TSingleComplex b)
{
    return {a.re - b.re, a.im - b.im};
}

inline TSingleComplex ComplexMul(TSingleComplex a, TSingleComplex b)
{
    const double ar = a.re, ai = a.im, br = b.re, bi = b.im;
    return {static_cast<float>(ar * br - ai * bi), static_cast<float>(ai * br + ar * bi)};
}

inline TSingleComplex ComplexScale(TSingleComplex a, double s)
{
    return {static_cast<float>(s * a.re), static_cast<float>(s * a.im)};
}

} // namespace qlx
