// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>

namespace qlx {

class TRtLiveVector;

// What chart objects ask of an undo recorder: a snapshot of their state before each
// change. The recorder decides whether it writes anything (its Enabled state, an
// object being loaded). Objects hold it through a QPointer, so destroying the
// recorder clears their reference.
class IRtUndoRecorder : public QObject {
public:
    using QObject::QObject;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;

    // Snapshot of a component before a property change.
    virtual void RecordComponent(QObject* component) = 0;
    // Before a live-vector value changes: the old value at i.
    virtual void RecordValue(TRtLiveVector* vector, int i) = 0;
    // Before an insertion at i.
    virtual void RecordInsert(TRtLiveVector* vector, int i) = 0;
    // Before a live vector grows, shrinks or is cleared: all its values.
    virtual void RecordVector(TRtLiveVector* vector) = 0;

    // A graph is about to be destroyed: the graph, the controls on it and its
    // series (each followed by its children) in series-list order.
    virtual void RecordGraph(QObject* graph, const QList<QObject*>& series) { }
    // A legend or axis on parent is about to be destroyed.
    virtual void RecordControl(QObject* parent, QObject* control) { }
    // An axis that a secondary-axis series takes over.
    virtual void RecordAxis(QObject* axis) { }
    // Before a control is shown or hidden: its old visibility.
    virtual void RecordVisibility(QObject* control, bool visible) { }

    virtual void BeginGroup() = 0;
    virtual void EndGroup() = 0;
};

// The setter of a chart property with undo: when value differs from field, the
// owner's undo state is saved (save()) and the value stored; false, and nothing
// recorded, when it is the same.
template <class T, class U, class Save>
bool SetWithUndo(T& field, const U& value, Save&& save)
{
    if (field == value)
        return false;
    save();
    field = value;
    return true;
}

} // namespace qlx
