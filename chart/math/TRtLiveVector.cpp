// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtLiveVector.h"

namespace qlx {

TRtLiveVector::TRtLiveVector(QObject* owner)
    : TRtRealVector(owner)
{ }

TRtLiveVector::~TRtLiveVector()
{
    IRtUndoRecorder* undo = UndoStack();
    if (!undo || !parent())
        return;
    // The vector and every series that uses it, as one undoable group.
    undo->BeginGroup();
    undo->RecordVector(this);
    QList<IRtVectorUser*> users = SeriesUsers();
    for (IRtVectorUser* user : WeightUsers())
        if (!users.contains(user))
            users.append(user);
    for (IRtVectorUser* user : users)
        if (QObject* component = dynamic_cast<QObject*>(user))
            undo->RecordComponent(component);
    undo->RecordComponent(this);
    undo->EndGroup();
}

void TRtLiveVector::MarkUsers(bool full)
{
    // Copies: a series may unbind itself while it reacts.
    const QList<IRtVectorUser*> series = SeriesUsers();
    for (IRtVectorUser* user : series)
        user->MarkSeriesChanged(full);
    const QList<IRtVectorUser*> weights = WeightUsers();
    for (IRtVectorUser* user : weights)
        user->WeightChanged();
}

void TRtLiveVector::SetValue(int i, double x)
{
    if (i < 0)
        throw ERangeError(i);
    const bool grows = i >= Count();
    if (IRtUndoRecorder* undo = UndoStack()) {
        if (grows)
            undo->RecordVector(this);
        else
            undo->RecordValue(this, i);
    }
    TRtRealVector::SetValue(i, x);
    MarkUsers(!grows);
}

void TRtLiveVector::Clear()
{
    if (IRtUndoRecorder* undo = UndoStack())
        undo->RecordVector(this);
    MarkUsers(true);
    TRtRealVector::Clear();
}

void TRtLiveVector::Delete(int i)
{
    // An empty vector has no last value to remove; Count never goes below 0.
    if (i < 0 || i > Count() || Count() == 0)
        return;
    if (IRtUndoRecorder* undo = UndoStack())
        undo->RecordVector(this);
    MarkUsers(true);
    if (i == Count())
        SetCountValue(Count() - 1);
    else
        RemoveAt(i);
}

void TRtLiveVector::Insert(int i, double x)
{
    if (i < 0 || i >= Count())
        return;
    IRtUndoRecorder* undo = UndoStack();
    bool wasEnabled = false;
    if (undo) {
        undo->RecordInsert(this, i);
        wasEnabled = undo->Enabled();
        undo->SetEnabled(false);
    }
    OpenSlotAt(i);
    // The inner SetValue marks the series (full) and, with the recorder switched
    // off, writes no value record of its own.
    SetValue(i, x);
    if (undo)
        undo->SetEnabled(wasEnabled);
}

} // namespace qlx
