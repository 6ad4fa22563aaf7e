// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/uAppXML.h"
#include "engine/views/TLineInfo.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace qlx {

// A line of a chart view as the run had it: the view, the line's own name and its
// two keys over the run's columns ("timestamp@"/"count@" prefixes kept).
struct TRunLine {
    QString View;
    QString Serie;
    QString XKey;
    QString YKey;
    // The look the run's line had when the run was hidden (the person may have
    // restyled it), drawn again with it when shown.
    bool HasLook = false;
    TLineInfo Look;
    // Where among the view's lines it stood then (-1: at the end), while the
    // program runs.
    int Place = -1;
};

// A run kept beside the others. Its rows live in TEMP columns of the workbook whose
// CollectOrder is the run's number, so a replay takes the runs in their order and
// the rows take exactly the room they took while recorded.
struct TKeptRun {
    int Number = 0;
    QString Name;
    // Its lines are drawn on the charts.
    bool Shown = true;
    // The recorded column's VarName and the kept column's, pair by pair.
    std::vector<std::pair<QString, QString>> Columns;
    std::vector<TRunLine> Lines;

    // The kept column's VarName for a recorded one, or empty.
    QString KeptName(const QString& varName) const;
    // One of the run's own columns.
    bool Keeps(const QString& keptVarName) const;
    // `key` with its variable name replaced by the kept column's; empty when the
    // run kept no such column.
    QString KeptKey(const QString& key) const;
};

// The colour (0x00BBGGRR) of line `lineIndex` of the run of `runNumber`: a run's
// lines are shades of one colour family, and runs in turn take different families.
std::int32_t RunLineColor(int runNumber, int lineIndex);

// The kept runs of a workbook in the order they were kept, and whether every run
// is kept by itself when the next one starts.
//
// Stored as the "Runs" section, only with data (the rows sit in the "Columns"
// section). A reader that does not know the section passes it by and opens the
// latest run, which stays in the recorded columns as before, with the kept runs as
// plain copies beside it.
class TRunList : public IXmlStorable {
public:
    const std::vector<TKeptRun>& Items() const { return m_runs; }
    int Count() const { return static_cast<int>(m_runs.size()); }
    bool Empty() const { return m_runs.empty(); }
    TKeptRun* Find(int number);
    const TKeptRun* Find(int number) const;
    // The run that keeps the column of `varName`, or null.
    const TKeptRun* RunOfColumn(const QString& varName) const;
    // Position in the list, -1 when there is no such run.
    int IndexOf(int number) const;
    void Add(TKeptRun run) { m_runs.push_back(std::move(run)); }
    bool Remove(int number);
    void Clear() { m_runs.clear(); }

    bool KeepEveryRun() const { return m_keepEveryRun; }
    void SetKeepEveryRun(bool keep) { m_keepEveryRun = keep; }

    // The run number of the recorded columns when the file was written: the
    // "Columns" section cannot hold numbers above 16.
    int CurrentRun() const { return m_currentRun; }
    void SetCurrentRun(int run) { m_currentRun = run; }

    // The ordinal for the next kept run's default name: one above the number of runs,
    // or beyond while a run bears that name already.
    int NextOrdinal(const QString& nameTemplate) const;

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    // Replaces the list; a missing section leaves no runs. Runs without a number, with
    // a number taken twice or with no columns are passed by.
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    std::vector<TKeptRun> m_runs;
    bool m_keepEveryRun = false;
    int m_currentRun = 0;
};

} // namespace qlx
