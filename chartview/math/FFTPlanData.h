// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a transform plan is made of, as the kernels read it: plain records of
// sizes and table pointers, so that the kernels (built once per instruction set)
// share no inline code with the rest of the program.

#include <cstddef>

namespace qlx::fft {

// How a length is computed.
enum class TPlanKind : int {
    // Passes of small radices (self-sorting, one array to the next).
    Stockham,
    // A prime length as a cyclic convolution of length n - 1 (Rader).
    Rader,
    // Any length as a convolution of a chirp, through a longer smooth length.
    Bluestein,
    // n = rows · q, q a large prime: the q-point transforms of the rows, then
    // the rows-point transforms across them.
    Split,
};

// How a pass walks its data (see the kernels): the first pass of a vector plan,
// a pass whose groups are narrower than a vector, or the general one.
enum class TPassMode : int { First, Narrow, General };

struct TPassData {
    int radix;
    // Product of the radices of the earlier passes.
    int ns;
    TPassMode mode;
    // Twiddles w^(r·k), w = e^(-2πi/(ns·radix)), for r = 1 .. radix - 1: row r - 1
    // starts at (r - 1)·twStride. Narrow passes repeat k % ns across a vector.
    int twStride;
    const float* twRe;
    const float* twIm;
    // cos and sin of 2πk/radix, k = 0 .. radix - 1, for radices without a kernel of
    // their own.
    const float* oddCos;
    const float* oddSin;
};

struct TPlanData {
    int n = 0;
    TPlanKind kind = TPlanKind::Stockham;
    // Vector width the tables are laid out for (1: scalar only).
    int lanes = 1;

    // Stockham: the passes in order.
    int passCount = 0;
    const TPassData* passes = nullptr;

    // Rader, Bluestein, Split: the transform underneath (length n - 1, the
    // convolution length, or q).
    const TPlanData* sub = nullptr;
    // Rader: input b goes to the convolution as gather[b] (g^b mod n) and result a
    // comes out at scatter[a] (g^-a mod n), both of n - 1 entries.
    const int* gather = nullptr;
    const int* scatter = nullptr;
    // Rader, Bluestein: the transformed convolution kernel, scaled by 1/length.
    const float* kernelRe = nullptr;
    const float* kernelIm = nullptr;
    // Bluestein: e^(-πi k²/n), k < n.
    const float* chirpRe = nullptr;
    const float* chirpIm = nullptr;

    // Split: rows (smooth), the passes of the rows-point transform, and the
    // twiddles e^(-2πi·row·k/n) of row · q + k.
    int rows = 0;
    int rowPassCount = 0;
    const TPassData* rowPasses = nullptr;
    const float* splitTwRe = nullptr;
    const float* splitTwIm = nullptr;

    // Work floats a transform needs, its sub-transforms included.
    std::size_t scratchFloats = 0;
};

// One instruction set's kernels. Interleaved arrays hold n (re, im) pairs; split
// ones the real and the imaginary parts apart. Input and output may be the same
// interleaved array; split input and output must not overlap.
struct TKernelSet {
    const char* name;
    int lanes;
    void (*interleaved)(const TPlanData& plan, const float* in, float* out, float* scratch);
    void (*split)(const TPlanData& plan, const float* inRe, const float* inIm, float* outRe, float* outIm,
                  float* scratch);
};

// Largest prime done as a radix of its own (an O(r²) kernel); larger primes go
// through a convolution.
inline constexpr int kMaxDirectRadix = 31;

namespace generic {
extern const TKernelSet Kernels;
}
#if defined(__x86_64__) || defined(__i386__)
namespace avx2 {
extern const TKernelSet Kernels;
}
#endif

} // namespace qlx::fft
