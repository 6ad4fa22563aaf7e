// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "IRtUndoRecorder.h"

#include <QFile>
#include <QList>
#include <QVariant>

namespace qlx {

// Records the state of chart objects before each change into a pair of work
// files in the temporary folder, newest record first; nothing replays them yet.
// Work files: <temp>/<program>.RtUndoStack.<n>, the record file taking the lowest
// free number and the scratch file the next free one above it; both are deleted
// with the recorder. Every value is written as a QVariant, so it carries its
// type. A file that cannot be created or written raises std::runtime_error from
// the recording call.
class TRtUndoStack : public IRtUndoRecorder {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int MaxCount READ MaxCount WRITE SetMaxCount)
public:
    enum Op {
        OpComponent = 0,
        OpGraph = 1,
        OpControl = 2,
        OpAxis = 3,
        OpVisibility = 4,
        OpValue = 5,
        OpInsert = 6,
        OpVector = 7,
        OpBeginGroup = 8,
        OpEndGroup = 9
    };

    explicit TRtUndoStack(QObject* owner = nullptr);
    ~TRtUndoStack() override;

    bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    // 0: no limit; otherwise only the newest MaxCount records are kept.
    int MaxCount() const { return m_maxCount; }
    void SetMaxCount(int maxCount) { m_maxCount = std::max(maxCount, 0); }

    void RecordComponent(QObject* component) override;
    void RecordGraph(QObject* graph, const QList<QObject*>& series) override;
    void RecordControl(QObject* parent, QObject* control) override;
    void RecordAxis(QObject* axis) override;
    void RecordVisibility(QObject* control, bool visible) override;
    void RecordValue(TRtLiveVector* vector, int i) override;
    void RecordInsert(TRtLiveVector* vector, int i) override;
    void RecordVector(TRtLiveVector* vector) override;
    void BeginGroup() override;
    void EndGroup() override;

    int RecordCount() const { return static_cast<int>(m_recordSizes.size()); }
    const QList<qint32>& RecordSizes() const { return m_recordSizes; }
    int GroupDepth() const { return m_groupDepth; }
    QString RecordFileName() const { return m_records.fileName(); }
    QString ScratchFileName() const { return m_scratch.fileName(); }

    // The work-file name for number n.
    static QString WorkFileName(int n);
    // The values of every record in the record file, newest first (for checks
    // and a later replay).
    QList<QVariantList> ReadRecords();
    // The published properties of a component as streamed into a record: name,
    // value pairs; owned objects without a name (styles) nested, references to
    // other components as their paths.
    static QVariantList StreamComponent(const QObject* component);

private:
    bool Allowed(const QObject* object) const;
    void WriteRecord(const QVariantList& values);

    QFile m_records;
    QFile m_scratch;
    bool m_enabled = true;
    int m_maxCount = 0;
    QList<qint32> m_recordSizes;
    qint64 m_keepBytes = 0;
    int m_groupDepth = 0;
};

} // namespace qlx
