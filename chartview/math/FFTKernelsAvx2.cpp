// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The transform kernels for processors with AVX2 and FMA (this unit alone is
// built for them; the program chooses it at run time): vectors of eight floats.
#if defined(__x86_64__) || defined(__i386__)
#define QLX_FFT_ISA avx2
#define QLX_FFT_NAME "avx2"
#define QLX_FFT_LANES 8
#include "FFTKernelsImpl.h"
#endif
