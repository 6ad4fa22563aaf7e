// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The transform kernels for any processor the program is built for: vectors of
// four floats where the compiler has them.
#define QLX_FFT_ISA generic
#define QLX_FFT_NAME "generic"
#define QLX_FFT_LANES 4
#include "FFTKernelsImpl.h"
