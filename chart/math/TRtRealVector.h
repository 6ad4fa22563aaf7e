// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtCustomRealVector.h"

#include <vector>

namespace qlx {

// The plain data vector: values that can be cleared, deleted and inserted, and
// optionally stored with the form that owns it.
class TRtRealVector : public TRtCustomRealVector {
    Q_OBJECT
public:
    explicit TRtRealVector(QObject* owner = nullptr);

    // Count 0; capacity and array stay.
    virtual void Clear();
    // i >= Count does nothing; otherwise the later values move down one place.
    virtual void Delete(int i);
    // i >= Count does nothing (an insert cannot append); otherwise the values from i
    // move up one place and SetValue(i, x) stores x.
    virtual void Insert(int i, double x);

    // Only a value above Count is taken (the array is resized to it).
    void SetCapacity(int capacity) { SetCapacityValue(capacity); }
    // Only a value above 50 is taken.
    void SetIncrement(int increment) { SetIncrementValue(increment); }

    bool PersistentValues() const { return m_persistentValues; }
    void SetPersistentValues(bool persistent) { m_persistentValues = persistent; }

    // Form streaming of the "Values" property: written only with PersistentValues.
    bool HasValuesProperty() const { return m_persistentValues; }
    std::vector<double> ValuesProperty() const;
    // Reading appends each value in turn (SetValue(Count, x)).
    void ReadValuesProperty(const std::vector<double>& values);

protected:
    // The shifts of Delete and Insert without any notification.
    void RemoveAt(int i);
    void OpenSlotAt(int i);

private:
    bool m_persistentValues = false;
};

} // namespace qlx
