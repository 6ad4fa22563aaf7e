// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtCustomRealVector.h"

#include "TRtIndexer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace qlx {

ERangeError::ERangeError(int index)
    : std::out_of_range("i=" + std::to_string(index) + " index out of range")
{ }

namespace {

std::atomic<std::uint64_t> g_vectorIds{0};

} // namespace

TRtCustomRealVector::TRtCustomRealVector(QObject* owner)
    : QObject(owner)
    , m_values(static_cast<size_t>(kDefaultIncrement), 0.0)
    , m_id(++g_vectorIds)
{ }

// Users are not told here: each series drops its reference through QObject::destroyed.
TRtCustomRealVector::~TRtCustomRealVector() = default;

int TRtCustomRealVector::Count() const
{
    return m_count;
}

double TRtCustomRealVector::GetValue(int i) const
{
    if (i < 0 || i >= m_count)
        throw ERangeError(i);
    return m_values[static_cast<size_t>(i)];
}

void TRtCustomRealVector::SetValue(int i, double x)
{
    if (i < 0)
        throw ERangeError(i);
    SetCount(i + 1);
    StoreValue(i, x);
}

void TRtCustomRealVector::SetCount(int n)
{
    if (n >= m_capacity) {
        m_capacity = n + m_increment;
        m_values.resize(static_cast<size_t>(m_capacity), 0.0);
    }
    if (n > m_count) {
        ++m_writes;
        m_count = n;
    }
}

int TRtCustomRealVector::Add(double x)
{
    SetCount(m_count + 1);
    SetValue(m_count - 1, x);
    return m_count;
}

void TRtCustomRealVector::SetCapacityValue(int capacity)
{
    if (capacity <= m_count)
        return;
    // Slots cut off and grown again read 0 afterwards.
    m_envelope.Invalidate(capacity);
    ++m_writes;
    m_values.resize(static_cast<size_t>(capacity), 0.0);
    m_capacity = capacity;
}

void TRtCustomRealVector::SetIncrementValue(int increment)
{
    // Steps of 50 or less are refused: 51 is the smallest step that can be set.
    if (increment > kDefaultIncrement)
        m_increment = increment;
}

const TRtValueEnvelope& TRtCustomRealVector::Envelope()
{
    m_envelope.Extend(m_values.data(), std::min(m_count, static_cast<int>(m_values.size())));
    return m_envelope;
}

void TRtCustomRealVector::AddSeriesUser(IRtVectorUser* user)
{
    if (user && !m_seriesUsers.contains(user))
        m_seriesUsers.append(user);
}

void TRtCustomRealVector::RemoveSeriesUser(IRtVectorUser* user)
{
    m_seriesUsers.removeAll(user);
}

void TRtCustomRealVector::AddWeightUser(IRtVectorUser* user)
{
    if (user && !m_weightUsers.contains(user))
        m_weightUsers.append(user);
}

void TRtCustomRealVector::RemoveWeightUser(IRtVectorUser* user)
{
    m_weightUsers.removeAll(user);
}

bool VectorMinMax(const TRtCustomRealVector& vector, double& min, double& max)
{
    const int count = vector.Count();
    if (count < 1)
        return false;
    // Through GetValue: an indexer has no stored values, only its indexes.
    min = max = vector.GetValue(0);
    for (int i = 1; i < count; ++i) {
        const double v = vector.GetValue(i);
        if (v < min)
            min = v;
        if (v > max)
            max = v;
    }
    return count >= 2;
}

void WidenToFiniteValues(TRtCustomRealVector& vector, double& lo, double& hi)
{
    const int count = vector.Count();
    if (count < 1)
        return;
    // An indexer holds no values: its values are its indexes.
    if (qobject_cast<const TRtIndexer*>(&vector)) {
        const double first = vector.GetValue(0), last = vector.GetValue(count - 1);
        lo = std::min({lo, first, last});
        hi = std::max({hi, first, last});
        return;
    }
    const TRtValueEnvelope& envelope = vector.Envelope();
    const TRtExtent extent = envelope.Extent(vector.StoredValues(), 0, count - 1);
    if (extent.Empty())
        return;
    if (std::isfinite(extent.Min) && std::isfinite(extent.Max)) {
        lo = std::min(lo, extent.Min);
        hi = std::max(hi, extent.Max);
        return;
    }
    // An infinity among the values hides the finite extremes on its side.
    const double* values = vector.StoredValues();
    for (int i = 0; i < count; ++i) {
        const double value = values[i];
        if (!std::isfinite(value))
            continue;
        lo = std::min(lo, value);
        hi = std::max(hi, value);
    }
}

} // namespace qlx
