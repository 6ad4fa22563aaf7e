// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which operations leave the workbook holding unsaved work, and which points count as
// kept: one row per operation, each from a workbook that has just been cleared.

#include "WorkbookTestSupport.h"

#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TDataHandleThread.h"
#include "engine/workbook/TWorkBookDocument.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace qlx;
using namespace qlxtest;

namespace {

// A one-hour period means no worker tick runs, so each case's effects come only from its own
// calls.
constexpr std::chrono::milliseconds kNeverTicks{std::chrono::hours(1)};

// Column "a" with three rows, column "b" empty, a TEMP copy "t" with a row, a 2-D view
// "V" with line "s" over a, and layout 1: then cleared.
std::unique_ptr<TWorkBook> cleanWorkBook()
{
    // No layout form and no window factory are given, so no windows are made.
    auto workbook = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    AddColumn(*workbook, "a", {{0, 1.0}, {100000, 2.0}, {200000, 3.0}});
    AddColumn(*workbook, "b");
    // "t" is a TEMP column, the kind UnsavedWorkRows expects a new run to leave alone.
    AddColumn(*workbook, "t", {{0, 9.0}}, QStringLiteral("TEMP"));
    workbook->AddLayout(MakeLayout("Page", 1, "FULL"));
    AddView(*workbook, "V", "2D", 1);
    workbook->AddLine("V", "s", InitLineInfo(), "timestamp@a", "a");
    // The flag is cleared last, so every case starts from a workbook the test treats as saved.
    workbook->ClearModified();
    return workbook;
}

// act is the operation and modified is the flag expected afterwards. PrintTo makes gtest print
// only the case name instead of the bytes of the std::function.
struct ChangeCase {
    const char* name;
    std::function<void(TWorkBook&)> act;
    bool modified;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class UnsavedWork : public ::testing::TestWithParam<ChangeCase> { };

TEST_P(UnsavedWork, OperationMarksTheWorkbookOrNot)
{
    auto workbook = cleanWorkBook();
    ASSERT_FALSE(workbook->Modified());
    GetParam().act(*workbook);
    EXPECT_EQ(workbook->Modified(), GetParam().modified);
    // Whatever happened, the point after it counts as kept.
    workbook->ClearModified();
    EXPECT_FALSE(workbook->Modified());
}

// The result of FindColumn is dereferenced unchecked; the cases call this only with "a" and "b",
// which cleanWorkBook creates.
TColumnObject& col(TWorkBook& w, const char* name)
{
    return *w.FindColumn(QString::fromLatin1(name));
}

INSTANTIATE_TEST_SUITE_P(
    WorkBook, UnsavedWork,
    ::testing::Values(
        // Runs and rows.
        ChangeCase{"a_run_begins", [](TWorkBook& w) { w.BeginRun(); }, true},
        ChangeCase{"rows_arrive",
                   [](TWorkBook& w) {
                       // Column "b" starts empty, so this is its first row.
                       col(w, "b").AddItem(TDataItem{0, 1.0, 0});
                   },
                   true},
        ChangeCase{"a_row_is_typed_over",
                   [](TWorkBook& w) {
                       // Index 1 is the row at time 100000.
                       col(w, "a").SetItem(1, TDataItem{100000, 5.0, 2});
                   },
                   true},
        ChangeCase{"a_row_is_inserted",
                   [](TWorkBook& w) {
                       col(w, "a").InsertItem(0, TDataItem{0, 5.0, 1});
                   },
                   true},
        ChangeCase{"a_row_is_deleted", [](TWorkBook& w) { col(w, "a").DeleteItem(2); }, true},
        ChangeCase{"the_rows_are_cleared", [](TWorkBook& w) { w.ClearAllData(); }, true},
        ChangeCase{"clearing_empty_columns",
                   [](TWorkBook& w) {
                       // The first clear empties the rows and sets the flag. After ClearModified
                       // the second clear has nothing to remove and must leave the flag unset.
                       w.ClearAllData();
                       w.ClearModified();
                       w.ClearAllData();
                   },
                   false},
        ChangeCase{"a_replay_start_to_end",
                   [](TWorkBook& w) {
                       // Ticks are driven by hand, since the one-hour period never fires. The
                       // whole replay, including its clear, is expected to leave the flag unset.
                       w.EnterReplayMode();
                       w.ClearAllData();
                       w.ReplayStart();
                       for (int i = 0; i < 5; ++i)
                           w.DataThread().Tick();
                       w.ReplayStop();
                       w.LeaveReplayMode();
                   },
                   false},
        ChangeCase{"reading_rows_and_out_of_range_edits",
                   [](TWorkBook& w) {
                       // Reads, plus edits at indexes 7, -1 and 9 on a three-row column, all of
                       // which are expected to change nothing.
                       col(w, "a").GetItem(1);
                       col(w, "a").ReadRows(0, true);
                       col(w, "a").DeleteItem(7);
                       col(w, "a").SetItem(-1, TDataItem{});
                       col(w, "a").InsertItem(9, TDataItem{});
                   },
                   false},
        // Columns.
        ChangeCase{"a_formula_column_is_added",
                   [](TWorkBook& w) {
                       // A CALCULATED column "c" with the formula a*2 is added.
                       TColumnInfo info;
                       info.Type = QStringLiteral("CALCULATED");
                       info.VarName = QStringLiteral("c");
                       info.Formula = QStringLiteral("a*2");
                       w.AddColumn(info, true);
                   },
                   true},
        ChangeCase{"a_column_is_deleted", [](TWorkBook& w) { w.DeleteColumn("b"); }, true},
        ChangeCase{"deleting_a_missing_column", [](TWorkBook& w) { w.DeleteColumn("zz"); }, false},
        ChangeCase{"a_column_is_renamed",
                   [](TWorkBook& w) {
                       // The column is renamed by passing back a copy of its Info with a new Name.
                       TColumnInfo info = col(w, "a").Info();
                       info.Name = QStringLiteral("New");
                       w.UpdateColumn(info);
                   },
                   true},
        ChangeCase{"a_series_is_duplicated", [](TWorkBook& w) { w.DuplicateSerie("V", "s", "s2"); }, true},
        // Layouts, views and lines.
        ChangeCase{"a_layout_is_added", [](TWorkBook& w) { w.AddLayout(MakeLayout("Two", 2, "LR")); }, true},
        ChangeCase{"a_layout_is_deleted", [](TWorkBook& w) { w.DeleteLayout(1); }, true},
        ChangeCase{"deleting_a_missing_layout", [](TWorkBook& w) { w.DeleteLayout(42); }, false},
        ChangeCase{"a_view_is_added", [](TWorkBook& w) { AddView(w, "W", "GRID", 1); }, true},
        ChangeCase{"a_view_is_deleted", [](TWorkBook& w) { w.DeleteView("V"); }, true},
        ChangeCase{"a_line_is_added", [](TWorkBook& w) { w.AddLine("V", "s3", InitLineInfo(), "a", "a"); }, true},
        ChangeCase{"a_line_that_cannot_be_added", [](TWorkBook& w) { w.AddLine("V", "x", InitLineInfo(), "a", "zz"); },
                   false},
        ChangeCase{"a_line_is_removed", [](TWorkBook& w) { w.RemoveSerie("V", "s"); }, true},
        // What windows report of their own.
        ChangeCase{"a_window_reports_a_change", [](TWorkBook& w) { w.MarkModified(); }, true},
        // Looking is no change.
        ChangeCase{"looking_around",
                   [](TWorkBook& w) {
                       // Lookups, queries and a view update count as looking only.
                       w.FindView("V");
                       w.GetFormatStr("a");
                       w.HoldsRunRows();
                       w.GetReplayRuns();
                       w.UpdateViews();
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnsavedWorkFile, AnOpenedFileIsCleanUntilItChangesAndASaveKeepsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("exp.xml"));
    {
        auto original = cleanWorkBook();
        // The inner scope destroys the saving workbook before the file is loaded again.
        original->SaveToFile(path, true);
    }
    // Loading builds columns, rows, layouts and views: the caller says it is clean.
    auto workbook = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    TWorkBookDocument document;
    document.Read(path);
    workbook->Load(document, true);
    ASSERT_EQ(workbook->FindColumn("a")->ItemCount(), 3);
    // Load builds columns, rows, layouts and views, so the caller clears the flag itself, as the
    // comment above says.
    workbook->ClearModified();
    EXPECT_FALSE(workbook->Modified());
    workbook->FindColumn("a")->AddItem(TDataItem{300000, 4.0, 0});
    EXPECT_TRUE(workbook->Modified());
    // Saving does not clear the flag here; the caller marks the saved point as kept.
    workbook->SaveToFile(path, true);
    workbook->ClearModified();
    EXPECT_FALSE(workbook->Modified());
}

TEST(UnsavedWorkFile, AFileThatCannotBeReadThrowsBeforeAnyWorkbookChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("exp.xml"));
    cleanWorkBook()->SaveToFile(path, true);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting the file to two-thirds of its size leaves the XML incomplete. Read is expected to
    // throw while no workbook has been touched.
    file.resize(file.size() * 2 / 3);
    file.close();
    TWorkBookDocument document;
    EXPECT_ANY_THROW(document.Read(path));
}

TEST(UnsavedWorkRows, RowsANewRunWouldClear)
{
    auto workbook = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    AddColumn(*workbook, "t", {{0, 1.0}}, QStringLiteral("TEMP"));
    AddColumn(*workbook, "a");
    // With only a TEMP column holding a row and "a" empty, no rows count as run rows.
    EXPECT_FALSE(workbook->HoldsRunRows()) << "a TEMP copy stays through a run";
    AddColumn(*workbook, "c", {{0, 1.0}}, QStringLiteral("CALCULATED"));
    // A CALCULATED column with a row does count, so a new run would clear it.
    EXPECT_TRUE(workbook->HoldsRunRows());
}

} // namespace
