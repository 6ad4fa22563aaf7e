#pragma once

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

    virtual void BeginGroup() = 0;
    virtual void EndGroup() = 0;
};

} // namespace qlx
