// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TJournalKeeper.h"

#include "engine/core/XmlWriter.h"
#include "engine/core/uAppXML.h"
#include "engine/workbook/IAcquireControl.h"
#include "engine/workbook/TDataHandleThread.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkBookDocument.h"

namespace qlx {

TJournalKeeper::TJournalKeeper(QString path, std::function<TWorkBook*()> current, std::chrono::milliseconds lookEvery)
    : m_journal(std::make_shared<TRunJournal>(std::move(path)))
    , m_current(std::move(current))
{
    m_timer.setInterval(static_cast<int>(lookEvery.count()));
    connect(&m_timer, &QTimer::timeout, this, &TJournalKeeper::Check);
    m_timer.start();
}

TJournalKeeper::~TJournalKeeper()
{
    m_timer.stop();
    if (TWorkBook* workbook = m_current ? m_current() : nullptr; workbook && workbook == m_workbook)
        workbook->DataThread().SetJournal(nullptr);
    m_journal->Flush();
}

void TJournalKeeper::Check()
{
    TWorkBook* workbook = m_current ? m_current() : nullptr;
    if (!workbook)
        return;
    // A workbook that went took its data thread with it; a new one (which may sit
    // where the old one did) starts without a picture.
    if (workbook != m_workbook || !workbook->DataThread().JournalsTo(m_journal.get())) {
        m_workbook = workbook;
        m_pictured = false;
        workbook->DataThread().SetJournal(m_journal);
    }
    if (!workbook->Modified()) {
        if (m_pictured || m_fileMayExist)
            m_journal->Discard();
        m_pictured = false;
        m_fileMayExist = false;
        return;
    }
    // While a run records, its rows are the journal's already: only a change of the
    // experiment itself asks for a picture then.
    const IAcquireControl* acquisition = workbook->Acquisition();
    const bool running = acquisition && !acquisition->Parked();
    const std::uint64_t changes = workbook->Changes();
    const std::uint64_t edits = running ? m_edits : workbook->RowEdits();
    if (m_pictured && changes == m_changes && edits == m_edits)
        return;
    m_changes = changes;
    m_edits = edits;
    picture(*workbook);
}

void TJournalKeeper::ExperimentGivenUp()
{
    m_journal->Discard();
    m_pictured = false;
    m_fileMayExist = false;
    m_workbook = nullptr;
}

void TJournalKeeper::picture(TWorkBook& workbook)
{
    // The picture holds copies of the rows; their text is made on the writer.
    auto xml = std::make_shared<TXML>(kWorkBookRoot);
    {
        std::unique_lock hold = m_journal->HoldBatches();
        workbook.SaveToXml(*xml, true);
        m_journal->PostExperimentWriter(
            [xml](QIODevice& device) { return WriteXmlDocument(device, *xml->Root(), xml->CodePage()); });
    }
    m_pictured = true;
    m_fileMayExist = true;
    ++m_pictures;
}

} // namespace qlx
