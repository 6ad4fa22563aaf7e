// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Keeps the run journal in step with the open experiment, from the main thread: a
// look every few hundred milliseconds (two counters compared) and, when the
// experiment holds unsaved work that changed, a new picture of it handed to the
// journal's writer. While a run records, its rows reach the journal from the
// data-handling thread alone; the main thread does nothing for them.
//
// The journal goes when the experiment holds no unsaved work (a save, a new empty
// experiment) and when the user gives the experiment up (ExperimentGivenUp); it
// stays when the program is ended from outside, so that the next start can offer it.

#include "TRunJournal.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace qlx {

class TWorkBook;

class TJournalKeeper : public QObject {
public:
    // `current` answers the open experiment's workbook (null: none).
    TJournalKeeper(QString path, std::function<TWorkBook*()> current,
                   std::chrono::milliseconds lookEvery = std::chrono::milliseconds(250));
    // The file stays (the program ends; the instance's next start finds no unsaved
    // work in it unless there was).
    ~TJournalKeeper() override;

    // One look (the timer's; tests call it).
    void Check();
    // The user answered for the open experiment (saved or gave it up): the journal
    // goes now.
    void ExperimentGivenUp();
    TRunJournal& Journal() { return *m_journal; }
    // Pictures taken so far.
    int Pictures() const { return m_pictures; }

private:
    void picture(TWorkBook& workbook);

    std::shared_ptr<TRunJournal> m_journal;
    std::function<TWorkBook*()> m_current;
    QTimer m_timer;
    TWorkBook* m_workbook = nullptr;
    bool m_pictured = false;
    bool m_fileMayExist = true;
    std::uint64_t m_changes = 0;
    std::uint64_t m_edits = 0;
    int m_pictures = 0;
};

} // namespace qlx
