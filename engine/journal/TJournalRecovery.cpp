// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TJournalRecovery.h"

#include "engine/columns/TColumnManager.h"
#include "engine/sensors/SensorSlots.h"
#include "engine/sensors/TDataPool.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkBookDocument.h"

#include <QFile>

#include <exception>
#include <set>

namespace qlx {

namespace {

// Scans from the end, so the newest Experiment block wins: for blocks [Experiment, Rows,
// Experiment, Rows] it answers 2, and -1 when there is no Experiment block at all.
qsizetype lastPicture(const TJournalRead& read)
{
    for (qsizetype i = qsizetype(read.Blocks.size()) - 1; i >= 0; --i)
        if (read.Blocks[std::size_t(i)].Kind == TJournalBlockKind::Experiment)
            return i;
    return -1;
}

} // namespace

QByteArray LastExperimentOf(const TJournalRead& read)
{
    const qsizetype at = lastPicture(read);
    return at < 0 ? QByteArray() : read.Blocks[std::size_t(at)].Payload;
}

long long RecoverJournal(const TJournalRead& read, TWorkBook& workbook, const QString& scratchXml)
{
    const qsizetype at = lastPicture(read);
    if (at < 0)
        return -1;
    {
        // The picture goes to a file first because the document reads from a path; a failed open
        // or a short write answers -1, as a journal with no picture does.
        QFile file(scratchXml);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
        const QByteArray& xml = read.Blocks[std::size_t(at)].Payload;
        if (file.write(xml) != xml.size())
            return -1;
    }
    TWorkBookDocument document;
    document.Read(scratchXml);
    workbook.Load(document, true);

    TColumnManager& columns = workbook.Columns();
    // Slots mapped by the last replayed slot map, so that each later map first detaches them
    // before mapping its own.
    std::set<int> mapped;
    long long appended = 0;
    TDataObject batch;
    for (std::size_t i = std::size_t(at) + 1; i < read.Blocks.size(); ++i) {
        const TJournalBlock& block = read.Blocks[i];
        if (block.Kind == TJournalBlockKind::SlotColumns) {
            journal::TSlotColumns map;
            if (!journal::DecodeSlotColumns(block.Payload, map))
                continue;
            for (const int slot : mapped)
                columns.DetachSlot(slot);
            mapped.clear();
            for (const auto& [slot, name] : map) {
                // Slots outside 1..kSlotCount are skipped, and so are names with no column in the
                // loaded picture.
                if (slot < 1 || slot > TColumnManager::kSlotCount)
                    continue;
                if (const TColumnPtr column = columns.FindColumn(name)) {
                    columns.MapSlot(column, slot);
                    mapped.insert(slot);
                }
            }
        } else if (block.Kind == TJournalBlockKind::TimeOrigin) {
            std::uint32_t origin = 0;
            if (!journal::DecodeTimeOrigin(block.Payload, origin))
                continue;
            // An empty batch that carries only the origin, so that the rows after it count from
            // it, in the order PostRows posted them.
            TDataObject moved;
            moved.TimeOrigin = origin;
            columns.AppendPooled(moved);
        } else if (block.Kind == TJournalBlockKind::Rows) {
            // The batch is reused, so its items are cleared before decoding; an undecodable block,
            // like any other, is skipped rather than ending the replay.
            batch.Items.clear();
            if (!journal::DecodeRows(block.Payload, batch.Items))
                continue;
            batch.Count = static_cast<std::int32_t>(batch.Items.size());
            columns.AppendPooled(batch);
            appended += batch.Count;
        }
    }
    // The live slot table decides again which column a slot feeds.
    for (const int slot : mapped)
        columns.DetachSlot(slot);
    // Only Rows blocks count: 0 when the picture is the journal's last block.
    return appended;
}

bool WriteRecoveredExperiment(const QString& journalPath, const QString& xmlPath)
{
    const TJournalRead read = journal::ReadFile(journalPath);
    if (LastExperimentOf(read).isEmpty())
        return false;
    // A workbook of its own: no acquisition, its own slots and pool, its threads idle.
    TSensorIndicator slots;
    TDataPool pool;
    TWorkBookSetup setup;
    setup.Slots = &slots;
    setup.Pool = &pool;
    setup.DefaultAcquisition = false;
    try {
        TWorkBook workbook(nullptr, std::move(setup));
        // `xmlPath` is first the scratch file for the picture, then SaveToFile writes the whole
        // recovered workbook over it.
        if (RecoverJournal(read, workbook, xmlPath) < 0)
            return false;
        workbook.SaveToFile(xmlPath, true);
    } catch (const std::exception&) {
        return false;
    }
    return QFile::exists(xmlPath);
}

} // namespace qlx
