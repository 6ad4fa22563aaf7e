// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtUndoStack.h"

#include "RtHelpers.h"
#include "TRtLiveVector.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QMetaProperty>

#include <stdexcept>

namespace qlx {

namespace {

// The executable's file name, or "qlx" when there is no application instance or the name is empty.
QString ProgramName()
{
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? QStringLiteral("qlx") : name;
}

// Opens the first number from 'from' on whose file does not exist yet; returns it.
int CreateFresh(QFile& file, int from)
{
    // Up to 10000 numbers are tried. NewOnly makes the open fail if the file appeared after the
    // exists check, and then the next number is tried.
    for (int n = from; n < from + 10000; ++n) {
        file.setFileName(TRtUndoStack::WorkFileName(n));
        if (file.exists())
            continue;
        if (file.open(QIODevice::ReadWrite | QIODevice::NewOnly))
            return n;
    }
    throw std::runtime_error("Cannot create an undo work file in " + TempPath().toStdString());
}

// Invalid values pass through unchanged. Values whose type has no registered stream operators
// become invalid QVariants, so every value in a record can be written.
QVariant StorableValue(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (!value.isValid() || type.hasRegisteredDataStreamOperators())
        return value;
    return QVariant();
}

} // namespace

QString TRtUndoStack::WorkFileName(int n)
{
    // For program "qlx" and n = 3 the name ends in "qlx.RtUndoStack.3".
    return TempPath() + ProgramName() + QStringLiteral(".RtUndoStack.") + QString::number(n);
}

TRtUndoStack::TRtUndoStack(QObject* owner)
    : IRtUndoRecorder(owner)
{
    // The record file takes the lowest free number from 0, and the scratch search starts one above
    // it.
    const int n = CreateFresh(m_records, 0);
    CreateFresh(m_scratch, n + 1);
}

TRtUndoStack::~TRtUndoStack()
{
    // Only files that are open are closed and deleted.
    for (QFile* file : {&m_records, &m_scratch}) {
        if (file->isOpen()) {
            file->close();
            file->remove();
        }
    }
}

// The list starts with the class name, followed by a name and a value for every readable property,
// including the inherited ones. A null component gives an empty list.
QVariantList TRtUndoStack::StreamComponent(const QObject* component)
{
    QVariantList out;
    if (!component)
        return out;
    const QMetaObject* meta = component->metaObject();
    out << QString::fromLatin1(meta->className());
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable())
            continue;
        QVariant value = property.read(component);
        if (property.isEnumType()) {
            // Enum properties are stored as their integer value.
            value = value.toInt();
        } else if (property.metaType().flags() & QMetaType::PointerToQObject) {
            const QObject* target = value.value<QObject*>();
            // An unnamed child of this component is nested as its own list, recursively. Any other
            // object is stored by its path.
            if (target && target->parent() == component && target->objectName().isEmpty())
                value = StreamComponent(target);
            else
                value = ComponentPath(target);
        } else {
            value = StorableValue(value);
        }
        out << QString::fromLatin1(property.name()) << value;
    }
    return out;
}

bool TRtUndoStack::Allowed(const QObject* object) const
{
    return m_enabled && object && !IsComponentLoading(object);
}

void TRtUndoStack::WriteRecord(const QVariantList& values)
{
    if (!m_records.isOpen() || !m_scratch.isOpen())
        throw std::runtime_error("The undo work files are not open");
    // The limit drops the oldest record: only the newest MaxCount - 1 survive
    // behind the new one.
    if (m_maxCount == 0 || m_recordSizes.size() < m_maxCount) {
        m_keepBytes = m_records.size();
        m_recordSizes.append(0);
    } else {
        // (Also after MaxCount was lowered below the number already kept.)
        while (m_recordSizes.size() > m_maxCount - 1)
            m_recordSizes.removeFirst();
        // Example: MaxCount 3 with sizes [10, 20, 30] trims to [20, 30]. That keeps the first 50
        // bytes of the file, which hold the two newest records.
        m_keepBytes = 0;
        for (const qint32 size : m_recordSizes)
            m_keepBytes += size;
        m_recordSizes.append(0);
    }
    // With MaxCount 1, or for the first record, there is nothing to carry over.
    const bool older = m_recordSizes.size() > 1;

    m_scratch.resize(0);
    m_scratch.seek(0);
    if (older) {
        // The kept bytes are copied into the scratch file before the record file is emptied, then
        // appended back after the new record.
        m_records.seek(0);
        if (m_scratch.write(m_records.read(m_keepBytes)) != m_keepBytes)
            throw std::runtime_error("Cannot write the undo scratch file");
    }
    m_records.resize(0);
    m_records.seek(0);

    QByteArray record;
    {
        // A record is its value count as qint32, followed by each value as a QVariant.
        QDataStream out(&record, QIODevice::WriteOnly);
        out << static_cast<qint32>(values.size());
        for (const QVariant& v : values)
            out << v;
    }
    if (m_records.write(record) != record.size())
        throw std::runtime_error("Cannot write the undo record file");
    // The stored size lets a later limit trim exactly this record.
    m_recordSizes.last() = static_cast<qint32>(record.size());
    if (older) {
        m_scratch.seek(0);
        const QByteArray rest = m_scratch.readAll();
        if (m_records.write(rest) != rest.size())
            throw std::runtime_error("Cannot write the undo record file");
    }
    m_records.flush();
}

QList<QVariantList> TRtUndoStack::ReadRecords()
{
    QList<QVariantList> records;
    m_records.flush();
    m_records.seek(0);
    QDataStream in(&m_records);
    // At most RecordCount records are read, stopping early at the end of the file or on a stream
    // error.
    for (int r = 0; r < m_recordSizes.size() && !in.atEnd(); ++r) {
        qint32 count = 0;
        in >> count;
        QVariantList values;
        for (int i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QVariant v;
            in >> v;
            values << v;
        }
        records << values;
    }
    return records;
}

void TRtUndoStack::RecordComponent(QObject* component)
{
    // Components without an object name are not recorded.
    if (!Allowed(component) || component->objectName().isEmpty())
        return;
    WriteRecord({int(OpComponent), ComponentPath(component), StreamComponent(component)});
}

void TRtUndoStack::RecordGraph(QObject* graph, const QList<QObject*>& series)
{
    if (!Allowed(graph))
        return;
    QVariantList controls;
    // Only widget children of the graph are streamed as its controls.
    for (QObject* child : graph->children())
        if (child->isWidgetType())
            controls << QVariant(StreamComponent(child));
    QVariantList seriesList;
    for (QObject* s : series) {
        // Each series contributes three entries: its owner's path, its own path and its
        // properties.
        seriesList << ComponentPath(ComponentOwner(s)) << ComponentPath(s) << QVariant(StreamComponent(s));
    }
    WriteRecord({int(OpGraph), ComponentPath(graph), StreamComponent(graph), controls, seriesList});
}

void TRtUndoStack::RecordControl(QObject* parent, QObject* control)
{
    if (!Allowed(control))
        return;
    WriteRecord({int(OpControl), ComponentPath(parent), ComponentPath(control), StreamComponent(control)});
}

void TRtUndoStack::RecordAxis(QObject* axis)
{
    if (!Allowed(axis))
        return;
    WriteRecord({int(OpAxis), ComponentPath(axis)});
}

void TRtUndoStack::RecordVisibility(QObject* control, bool visible)
{
    if (!Allowed(control))
        return;
    WriteRecord({int(OpVisibility), ComponentPath(control), visible});
}

void TRtUndoStack::RecordValue(TRtLiveVector* vector, int i)
{
    if (!Allowed(vector))
        return;
    // The value at i is read before the change, so the record holds the old value and its index.
    WriteRecord({int(OpValue), ComponentPath(vector), vector->GetValue(i), i});
}

void TRtUndoStack::RecordInsert(TRtLiveVector* vector, int i)
{
    if (!Allowed(vector))
        return;
    WriteRecord({int(OpInsert), ComponentPath(vector), i});
}

void TRtUndoStack::RecordVector(TRtLiveVector* vector)
{
    if (!Allowed(vector))
        return;
    QVariantList values;
    for (int i = 0; i < vector->Count(); ++i)
        values << vector->GetValue(i);
    WriteRecord({int(OpVector), ComponentPath(vector), values});
}

void TRtUndoStack::BeginGroup()
{
    // Only the outermost pair writes markers: Begin, Begin, End, End gives one begin record and
    // one end record.
    if (m_groupDepth == 0)
        WriteRecord({int(OpBeginGroup)});
    ++m_groupDepth;
}

void TRtUndoStack::EndGroup()
{
    if (m_groupDepth == 1)
        WriteRecord({int(OpEndGroup)});
    // An EndGroup without a matching BeginGroup leaves the depth at 0.
    if (m_groupDepth > 0)
        --m_groupDepth;
}

} // namespace qlx
