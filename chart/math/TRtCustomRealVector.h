// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtValueEnvelope.h"

#include <QList>
#include <QObject>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qlx {

// Index outside 0..Count-1 of a vector or plain array: "i=<i> index out of range".
class ERangeError : public std::out_of_range {
public:
    explicit ERangeError(int index);
};

// A write the vector kind does not allow (the indexer has no values of its own).
class ERtVectorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A series bound to a vector. Live vectors tell their users about every change.
class IRtVectorUser {
public:
    virtual ~IRtVectorUser() = default;
    // full: recompute everything; otherwise only the newly appended points.
    virtual void MarkSeriesChanged(bool full) = 0;
    // The values of the series' weight vector changed.
    virtual void WeightChanged() = 0;
};

// A growable column of doubles that series bind as X, Y, weight or error data.
// A component: the owner is the QObject parent, the name its objectName, and a
// series learns of the vector's destruction through QObject::destroyed.
class TRtCustomRealVector : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIncrement = 50;

    explicit TRtCustomRealVector(QObject* owner = nullptr);
    ~TRtCustomRealVector() override;

    virtual int Count() const;
    // Throws ERangeError outside 0..Count-1.
    virtual double GetValue(int i) const;
    // Makes room for i + 1 values, then stores x at i (Count rises to i + 1 when
    // i >= Count; slots in between keep what the array holds).
    virtual void SetValue(int i, double x);

    int Capacity() const { return m_capacity; }
    int Increment() const { return m_increment; }

    // When n >= Capacity the array grows to n + Increment; Count becomes max(Count, n).
    void SetCount(int n);
    // Raises Count, then SetValue(Count - 1, x); returns the new Count.
    int Add(double x);

    // Series that bind this vector as X, Y or error data (one entry per series).
    void AddSeriesUser(IRtVectorUser* user);
    void RemoveSeriesUser(IRtVectorUser* user);
    const QList<IRtVectorUser*>& SeriesUsers() const { return m_seriesUsers; }
    // Series that bind it as their weight.
    void AddWeightUser(IRtVectorUser* user);
    void RemoveWeightUser(IRtVectorUser* user);
    const QList<IRtVectorUser*>& WeightUsers() const { return m_weightUsers; }

    // The stored slot, without a range check against Count (callers know the bounds).
    double StoredValue(int i) const { return m_values[static_cast<size_t>(i)]; }
    // The stored slots 0..Count-1 in one run, for loops that read many of them.
    const double* StoredValues() const { return m_values.data(); }
    // Min/max envelopes of the stored values, brought up to Count. Only the
    // values written since the last call are summed up again.
    const TRtValueEnvelope& Envelope();

    // Tells whether the values may have changed since it was taken: the vector's
    // own number (a vector made where another was freed gets a new one), its
    // writes so far and its Count (an indexer's follows another vector).
    struct TStamp {
        std::uint64_t Id = 0;
        std::uint64_t Writes = 0;
        int Count = 0;
        bool operator==(const TStamp&) const = default;
    };
    TStamp Stamp() const { return {m_id, m_writes, Count()}; }

protected:
    void SetCapacityValue(int capacity);
    void SetIncrementValue(int increment);
    void SetCountValue(int count)
    {
        ++m_writes;
        m_count = count;
    }
    // The slots from `from` on, to be written through the pointer.
    double* MutableData(int from)
    {
        m_envelope.Invalidate(from);
        ++m_writes;
        return m_values.data();
    }
    void StoreValue(int i, double x)
    {
        m_envelope.Invalidate(i);
        ++m_writes;
        m_values[static_cast<size_t>(i)] = x;
    }

private:
    std::vector<double> m_values;
    TRtValueEnvelope m_envelope;
    int m_count = 0;
    int m_capacity = kDefaultIncrement;
    int m_increment = kDefaultIncrement;
    QList<IRtVectorUser*> m_seriesUsers;
    QList<IRtVectorUser*> m_weightUsers;
    std::uint64_t m_id;
    std::uint64_t m_writes = 0;
};

// Min and Max over the values; true only for two values or more. One value sets
// both and returns false; an empty vector leaves them untouched.
bool VectorMinMax(const TRtCustomRealVector& vector, double& min, double& max);

// Widens lo..hi to take in every finite value of the vector (NaN and the infinities
// are left out). Read from the envelope: a long line already summed up is not read
// value by value again, so showing all of many kept lines costs little.
void WidenToFiniteValues(TRtCustomRealVector& vector, double& lo, double& hi);

} // namespace qlx
