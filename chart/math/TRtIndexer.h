// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtCustomRealVector.h"

#include <QPointer>

namespace qlx {

// Stands in for a missing X or Y vector of a series: as many values as the indexed
// vector, each value its own index. It cannot be written.
class TRtIndexer : public TRtCustomRealVector {
    Q_OBJECT
public:
    explicit TRtIndexer(QObject* owner = nullptr);

    TRtCustomRealVector* IndexedVector() const { return m_indexed.data(); }
    // The reference is dropped when that vector is destroyed.
    void SetIndexedVector(TRtCustomRealVector* vector) { m_indexed = vector; }

    // The indexed vector's Count, 0 without one.
    int Count() const override;
    // i itself with an indexed vector, else 0, for any i.
    double GetValue(int i) const override;
    // Always throws ERtVectorError.
    void SetValue(int i, double x) override;

private:
    QPointer<TRtCustomRealVector> m_indexed;
};

} // namespace qlx
