// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "IRtUndoRecorder.h"
#include "TRtRealVector.h"

#include <QPointer>

namespace qlx {

// The data vector of the chart workspace: every change is first recorded on the
// undo recorder (when one is attached) and then reported to the series bound to it,
// so they recompute and redraw.
class TRtLiveVector : public TRtRealVector {
    Q_OBJECT
public:
    explicit TRtLiveVector(QObject* owner = nullptr);
    ~TRtLiveVector() override;

    IRtUndoRecorder* UndoStack() const { return m_undoStack.data(); }
    void SetUndoStack(IRtUndoRecorder* undoStack) { m_undoStack = undoStack; }

    // i < Count: value record, full mark; i >= Count: whole-vector record, the vector
    // grows to i + 1, appended mark.
    void SetValue(int i, double x) override;
    // Whole-vector record; the series are marked before Count drops to 0.
    void Clear() override;
    // i > Count does nothing; i = Count removes the last value (the chart frame's
    // undo of a hand-drawn point relies on it); otherwise as a real vector.
    void Delete(int i) override;
    // i < Count: one insert record (the inner SetValue records nothing), full mark.
    void Insert(int i, double x) override;

private:
    void MarkUsers(bool full);

    QPointer<IRtUndoRecorder> m_undoStack;
};

} // namespace qlx
