// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "chart/math/TRtRealVector.h"

#include <memory>
#include <vector>

// Real vectors filled from plain lists, for the analysis tests.
inline std::unique_ptr<qlx::TRtRealVector> vec(const std::vector<double>& values)
{
    auto v = std::make_unique<qlx::TRtRealVector>();
    for (const double x : values)
        v->Add(x);
    return v;
}
