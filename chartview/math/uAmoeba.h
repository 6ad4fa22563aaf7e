// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <vector>

namespace qlx {

// The minimiser works in long double: the 80-bit x87 format with GCC on x86-64,
// which its traces are tied to. On aarch64 long double is a 128-bit software
// type, so results there differ in the last digits and run slower.
using DoubleArr = std::vector<long double>;
using matrx2 = std::vector<DoubleArr>;
using TAmoebaFunction = std::function<long double(const DoubleArr&)>;

// First index of the smallest (largest) value; a later one wins only when strictly
// smaller (larger).
int IndexOfMin(const DoubleArr& values);
int IndexOfMax(const DoubleArr& values);
// out[i] := c1·P[i] + c2·Q[i] for every index of P.
void Combine(DoubleArr& out, const DoubleArr& P, const DoubleArr& Q, long double c1, long double c2);

// Downhill simplex (Nelder-Mead) minimum of function over rowWidth variables.
// simplex holds rowWidth + 1 vertices filled by the caller; values receives their
// function values. It stops when values[worst] <= values[best] + tolerance
// (absolute) or after 500 steps; iterations receives the steps done. vertexCount
// and dimension are accepted for the callers' sake and not read. Returns the
// index of the best vertex.
int AmoebaMinimize(const TAmoebaFunction& function, matrx2& simplex, DoubleArr& values, int vertexCount, int rowWidth,
                   int dimension, long double tolerance, int& iterations);

} // namespace qlx
