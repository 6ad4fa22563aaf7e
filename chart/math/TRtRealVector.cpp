// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtRealVector.h"

#include <algorithm>

namespace qlx {

TRtRealVector::TRtRealVector(QObject* owner)
    : TRtCustomRealVector(owner)
{ }

void TRtRealVector::Clear()
{
    SetCountValue(0);
}

void TRtRealVector::Delete(int i)
{
    if (i < 0 || i >= Count())
        return;
    RemoveAt(i);
}

void TRtRealVector::Insert(int i, double x)
{
    if (i < 0 || i >= Count())
        return;
    OpenSlotAt(i);
    SetValue(i, x);
}

// Callers check i first; the later values move down one place and Count drops by one.
void TRtRealVector::RemoveAt(int i)
{
    const int count = Count();
    double* data = MutableData(i);
    std::copy(data + i + 1, data + count, data + i);
    SetCountValue(count - 1);
}

void TRtRealVector::OpenSlotAt(int i)
{
    const int count = Count();
    // Count grows first so the extra slot exists; copy_backward is needed because the ranges
    // overlap and the values move up.
    SetCount(count + 1);
    double* data = MutableData(i);
    std::copy_backward(data + i, data + count, data + count + 1);
}

std::vector<double> TRtRealVector::ValuesProperty() const
{
    std::vector<double> values;
    values.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        values.push_back(StoredValue(i));
    return values;
}

void TRtRealVector::ReadValuesProperty(const std::vector<double>& values)
{
    // Each value goes at index Count, so the values read are added after any already held.
    for (const double x : values)
        SetValue(Count(), x);
}

} // namespace qlx
