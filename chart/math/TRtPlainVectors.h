// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtCustomRealVector.h"

#include <QPoint>

#include <cstdint>
#include <vector>

namespace qlx {

// A growable array that series reuse across redraws for pixel positions and index
// maps. Clear keeps the allocation.
template <typename T>
class TRtPlainArray {
public:
    static constexpr int kDefaultStep = 50;

    // A step of 0 or below means 50; the capacity starts at one step.
    explicit TRtPlainArray(int step = kDefaultStep)
        : m_step(step > 0 ? step : kDefaultStep)
        , m_items(static_cast<size_t>(m_step))
    { }
    virtual ~TRtPlainArray() = default;

    int Count() const { return m_count; }
    int Capacity() const { return static_cast<int>(m_items.size()); }
    int Step() const { return m_step; }

    // Makes room for i + 1 items and stores the item at i.
    virtual void SetValue(int i, const T& item)
    {
        if (i < 0)
            throw ERangeError(i);
        EnsureCount(i + 1);
        m_items[static_cast<size_t>(i)] = item;
    }
    int Add(const T& item)
    {
        EnsureCount(m_count + 1);
        m_items[static_cast<size_t>(m_count - 1)] = item;
        return m_count;
    }
    // Throws ERangeError outside 0..Count-1.
    const T& Get(int i) const
    {
        if (i < 0 || i >= m_count)
            throw ERangeError(i);
        return m_items[static_cast<size_t>(i)];
    }
    // Unchecked access to the run of items, to hand to a polyline call.
    T* Items() { return m_items.data(); }
    const T* Items() const { return m_items.data(); }

    // When n reaches the capacity it grows by steps until it holds n items; Count
    // becomes max(Count, n).
    void EnsureCount(int n)
    {
        if (n >= Capacity()) {
            int capacity = Capacity() + m_step;
            while (capacity < n)
                capacity += m_step;
            m_items.resize(static_cast<size_t>(capacity));
        }
        if (n > m_count)
            m_count = n;
    }
    void Clear() { m_count = 0; }

protected:
    void Resize(int n)
    {
        m_items.resize(static_cast<size_t>(n));
        m_count = n;
    }

private:
    int m_count = 0;
    int m_step;
    std::vector<T> m_items;
};

// Pixel points of a series.
class TRtPointVector : public TRtPlainArray<QPoint> {
public:
    explicit TRtPointVector(int step = kDefaultStep)
        : TRtPlainArray<QPoint>(step)
    { }
    // Capacity and Count both become exactly n.
    void SetCount(int n)
    {
        if (n < 0)
            n = 0;
        if (Capacity() != n || Count() != n)
            Resize(n);
    }
};

// Index maps of a series.
class TRtIntegerVector : public TRtPlainArray<std::int32_t> {
public:
    explicit TRtIntegerVector(int step = kDefaultStep)
        : TRtPlainArray<std::int32_t>(step)
    { }
};

} // namespace qlx
