// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Plans of the Fourier transform: for one length, how it is computed (passes of
// small radices, a prime length through a convolution, a long smooth length
// through a chirp), with every twiddle and table worked out once.

#include "Complexs.h"
#include "FFTPlanData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qlx::fft {

class TPlan {
public:
    TPlan() = default;
    TPlan(const TPlan&) = delete;
    TPlan& operator=(const TPlan&) = delete;

    const TPlanData& Data() const { return m_data; }
    const TKernelSet& Kernels() const { return *m_kernels; }
    // How the length is computed, e.g. "8x8x4x4" or "rader(4x4x4x...)".
    std::string Describe() const;

private:
    friend class TPlanBuilder;

    TPlanData m_data;
    const TKernelSet* m_kernels = nullptr;
    std::vector<TPassData> m_passes;
    std::vector<TPassData> m_rowPasses;
    // Each table its own block, so that the pointers in m_data stay put.
    std::vector<std::vector<float>> m_tables;
    std::vector<int> m_gather;
    std::vector<int> m_scatter;
    std::unique_ptr<TPlan> m_sub;
};

// The kernels of the widest instruction set this processor runs.
const TKernelSet& FastestKernels();
// Every kernel set this processor runs, the portable one first.
std::vector<const TKernelSet*> UsableKernels();

// A new plan of n >= 1 points for the given kernels. `kind` asks for a way of
// computing n itself where it applies (Rader: n prime; Split: one prime factor
// above kMaxDirectRadix, once; Stockham: none; Bluestein: any n); otherwise, and
// for the lengths underneath, the cheapest way is taken.
std::unique_ptr<TPlan> MakePlan(int n, const TKernelSet& kernels, std::optional<TPlanKind> kind = std::nullopt);
// The plan of n for the fastest kernels, made on first use; the lengths used
// last are kept. The reference is this thread's own and holds until its next
// call: copy it to keep the plan longer.
const std::shared_ptr<const TPlan>& CachedPlan(int n);

// The forward transform of plan.Data().n points; input and output may be the
// same array. Work memory is this thread's own, kept from call to call.
void Run(const TPlan& plan, const TSingleComplex* input, TSingleComplex* output);

} // namespace qlx::fft
