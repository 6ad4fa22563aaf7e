// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ColumnsTestSupport.h"

#include "engine/columns/TColumnManager.h"
#include "engine/columns/TDataTable.h"
#include "engine/core/TLanguageTexts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qlx;
using namespace columnstest;

namespace {

// Expected value of a row whose formula failed: the table's empty value, a NaN.
const double NaN = kEmptyValue;

// ---- Row table ----------------------------------------------------------------

TEST(DataTable, AddNumbersRowsAndKeepsEveryRowAcrossGrowth)
{
    // Add returns each row's index. 70000 rows cross many growths, and the probes sit on both
    // sides of chunk edges, which fall at 64 and 192 because chunks grow as 64, 128, 256 and so
    // on.
    TDataTable table;
    for (int i = 0; i < 70000; ++i)
        EXPECT_EQ(table.Add({static_cast<std::uint32_t>(i * 10), i * 0.5, 0}), i);
    ASSERT_EQ(table.Count(), 70000);
    EXPECT_GE(table.Capacity(), 70000);
    // RowNumber is the index plus one.
    for (int i : {0, 63, 64, 191, 192, 4095, 69999}) {
        const TDataItem item = table.GetItem(i);
        EXPECT_EQ(item.TimeKey, static_cast<std::uint32_t>(i * 10)) << i;
        EXPECT_EQ(item.Value, i * 0.5) << i;
        EXPECT_EQ(item.RowNumber, i + 1) << i;
    }
    std::vector<TDataItem> copy;
    // The range runs from 60 up to but not including 200: 140 rows numbered 61 to 200.
    table.CopyRange(60, 200, copy);
    ASSERT_EQ(copy.size(), 140u);
    EXPECT_EQ(copy.front().RowNumber, 61);
    EXPECT_EQ(copy.back().RowNumber, 200);

    // Clear gives back every chunk, unlike ClearKeepingStorage below.
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Capacity(), 0);
}

TEST(DataTable, ReadsOutsideGiveTheEmptyItemAndWritesOutsideAreIgnored)
{
    TDataTable table;
    // An empty table answers every read with the empty item: time key 0 and a NaN of one fixed bit
    // pattern.
    for (const TDataItem& item : {table.First(), table.Last(), table.GetItem(0)}) {
        EXPECT_EQ(item.TimeKey, 0u);
        EXPECT_TRUE(std::isnan(item.Value));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(item.Value), 0xFFF8000000000000ull);
    }
    table.Add({5, 1.0, 0});
    // With one row held, index 1 is outside for SetItem and Delete. Insert accepts at most the
    // count (the InsertAtEnd case inserts at 3 of 3), so 2 is refused, and none of these change
    // the count.
    table.SetItem(1, {9, 9.0, 9});
    table.Delete(1);
    table.Delete(-1);
    table.Insert(2, {9, 9.0, 9});
    EXPECT_EQ(table.Count(), 1);
    EXPECT_TRUE(std::isnan(table.GetItem(-1).Value));
    EXPECT_TRUE(std::isnan(table.GetItem(1).Value));
}

struct EditCase {
    const char* name;
    bool insert; // else delete
    int index;
    std::vector<std::uint32_t> keys; // expected time keys after the edit
};

class DataTableEdit : public ::testing::TestWithParam<EditCase> { };

TEST_P(DataTableEdit, RowsMoveAndAreRenumbered)
{
    const EditCase& c = GetParam();
    TDataTable table;
    // Three rows keyed 10, 20 and 30; after the edit every row is renumbered to its index plus
    // one.
    for (std::uint32_t key : {10u, 20u, 30u})
        table.Add({key, key / 10.0, 0});
    if (c.insert)
        table.Insert(c.index, {99, 9.9, 0});
    else
        table.Delete(c.index);
    ASSERT_EQ(table.Count(), static_cast<int>(c.keys.size()));
    for (int i = 0; i < table.Count(); ++i) {
        EXPECT_EQ(table.GetItem(i).TimeKey, c.keys[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(table.GetItem(i).RowNumber, i + 1) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DataTableEdit,
                         ::testing::Values(EditCase{"DeleteFirst", false, 0, {20, 30}},
                                           EditCase{"DeleteLast", false, 2, {10, 20}},
                                           EditCase{"InsertFront", true, 0, {99, 10, 20, 30}},
                                           EditCase{"InsertMiddle", true, 1, {10, 99, 20, 30}},
                                           EditCase{"InsertAtEnd", true, 3, {10, 20, 30, 99}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataTable, InsertIntoAFullChunkGrows)
{
    TDataTable table;
    // 64 rows fill the first chunk exactly; inserting at 10 pushes the last row, key 63, to index
    // 64 in a new chunk, where it is numbered 65.
    for (int i = 0; i < 64; ++i)
        table.Add({static_cast<std::uint32_t>(i), 0.0, 0});
    ASSERT_EQ(table.Capacity(), 64);
    table.Insert(10, {1000, 1.0, 0});
    EXPECT_EQ(table.Count(), 65);
    EXPECT_EQ(table.GetItem(10).TimeKey, 1000u);
    EXPECT_EQ(table.GetItem(64).TimeKey, 63u);
    EXPECT_EQ(table.GetItem(64).RowNumber, 65);
}

TEST(DataTable, AppendedRunsCrossChunksAndARecycledTableKeepsItsFirstChunks)
{
    TDataTable table;
    table.Add({1, 1.0, 0});
    std::vector<TStagedRow> rows;
    for (std::uint32_t i = 0; i < 300; ++i)
        rows.push_back({i + 2, i * 0.25});
    // The single Add is row 0, so appended row i has key i + 1 and value (i − 1) × 0.25; for
    // example row 64 has key 65 and value 15.75.
    EXPECT_EQ(table.Append(rows.data(), static_cast<int>(rows.size())), 1);
    ASSERT_EQ(table.Count(), 301);
    for (int i : {1, 63, 64, 191, 192, 300}) {
        EXPECT_EQ(table.GetItem(i).TimeKey, static_cast<std::uint32_t>(i + 1)) << i;
        EXPECT_EQ(table.GetItem(i).Value, (i - 1) * 0.25) << i;
        EXPECT_EQ(table.GetItem(i).RowNumber, i + 1) << i;
    }

    // A long table gives back what lies beyond the kept rows.
    std::vector<TStagedRow> many(TDataTable::kKeptRows + 1000, TStagedRow{7, 7.0});
    // Grows the table past kKeptRows so the following clear has chunks to give back; the kept
    // chunks hold no rows, and numbering starts again at 1.
    table.Append(many.data(), static_cast<int>(many.size()));
    table.ClearKeepingStorage();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_GT(table.Capacity(), 0);
    EXPECT_LE(table.Capacity(), TDataTable::kKeptRows);
    EXPECT_TRUE(std::isnan(table.GetItem(0).Value));
    table.Add({5, 5.0, 0});
    EXPECT_EQ(table.Last().RowNumber, 1);
}

TEST(DataTable, APreparedChunkOfTheNextSizeCarriesTheRowsOfTheNextGrowth)
{
    TDataTable table;
    for (int i = 0; i < 60; ++i)
        table.Add({static_cast<std::uint32_t>(i), i * 1.0, 0});
    // 60 of 64 rows are used: 4 more fit without growth, while 100 more need the next chunk, twice
    // the size of the first.
    EXPECT_EQ(table.SpareChunkWanted(4), 0) << "enough room left";
    ASSERT_EQ(table.SpareChunkWanted(100), 128) << "the second chunk doubles the first";

    // A chunk of another size would not hold the rows the growth expects there.
    table.GiveSpareChunk(TDataTable::TSpareChunk(64));
    EXPECT_FALSE(table.HasSpareChunk());
    // Only a chunk of exactly the wanted size is kept as the spare.
    table.GiveSpareChunk(TDataTable::TSpareChunk(128));
    ASSERT_TRUE(table.HasSpareChunk());
    EXPECT_EQ(table.SpareChunkWanted(100), 0) << "one spare at a time";

    std::vector<TStagedRow> rows;
    for (std::uint32_t i = 60; i < 200; ++i)
        rows.push_back({i, i * 1.0});
    // 140 rows: 4 fill the first chunk, 128 go into the spare and the last 8 start a new chunk of
    // 256, so capacity ends at 64 + 128 + 256 = 448.
    table.Append(rows.data(), static_cast<int>(rows.size()));
    EXPECT_FALSE(table.HasSpareChunk()) << "the growth took it";
    EXPECT_EQ(table.Capacity(), 64 + 128 + 256);
    for (int i = 0; i < 200; ++i) {
        const TDataItem row = table.GetItem(i);
        ASSERT_EQ(row.TimeKey, static_cast<std::uint32_t>(i)) << i;
        ASSERT_EQ(row.Value, i * 1.0) << i;
        ASSERT_EQ(row.RowNumber, i + 1) << i;
    }

    // Emptied tables do not keep a spare that no longer fits their next growth.
    ASSERT_EQ(table.SpareChunkWanted(1000), 512);
    table.GiveSpareChunk(TDataTable::TSpareChunk(512));
    // Clearing while keeping the chunks leaves the next growth at 512, so the spare stays. Clear
    // drops the chunks, the next growth is back to 64, and the spare goes with them.
    table.ClearKeepingStorage();
    EXPECT_TRUE(table.HasSpareChunk()) << "the chunks stay, so the spare still fits";
    table.Clear();
    EXPECT_FALSE(table.HasSpareChunk());
    EXPECT_EQ(table.SpareChunkWanted(1), 64);
}

// ---- Formula rows -------------------------------------------------------------

struct FormulaCase {
    const char* name;
    std::vector<std::pair<QString, QString>> formulas; // registered in order
    std::vector<Pooled> batch;                         // slot 1 feeds a, slot 2 feeds b
    QString checked;                                   // the column whose rows are expected
    std::vector<Row> expected;
};

class FormulaRows : public ::testing::TestWithParam<FormulaCase> { };

TEST_P(FormulaRows, ComputeAsTheirInputsArrive)
{
    const FormulaCase& c = GetParam();
    TColumnManager manager;
    // Slot 1 feeds column a and slot 2 column b; formulas are created in the case's order, then
    // one batch runs through all of them.
    AddSensorColumn(manager, QStringLiteral("a"), 1);
    AddSensorColumn(manager, QStringLiteral("b"), 2);
    for (const auto& [varName, formula] : c.formulas)
        manager.CreateColumn(FormulaInfo(varName, formula));
    manager.AppendPooled(Batch(c.batch));
    const TColumnPtr checked = manager.FindColumn(c.checked);
    ASSERT_TRUE(checked);
    EXPECT_EQ(RowsOf(*checked), c.expected);
}

// A row is built at the newest time key: SumOfTwoInputs gives 1 + 10, 2 + 20 and 3 + 30. In the
// missing-input case the row at 100 is dropped when a moves on to 200, and a b older than the row
// being built is ignored. Chains fill in the same pass, so d = a × 2 + 1 gives 3, 5, 7. TIMESTAMP
// is the key divided by 1000000: 250000 gives 0.25 × 2 = 0.5, and 3 ÷ 0.5 gives 6. COUNT is the
// input's row number, slots 0, 3 and 79 feed nothing, and an unknown variable never completes a
// row.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaRows,
    ::testing::Values(
        FormulaCase{"SumOfTwoInputs",
                    {{"c", "a+b"}},
                    {{1, 0, 1}, {2, 0, 10}, {1, 100, 2}, {2, 100, 20}, {1, 200, 3}, {2, 200, 30}},
                    "c",
                    {{0, 11}, {100, 22}, {200, 33}}},
        FormulaCase{"AMissingInputRowSkipsThatRow",
                    {{"c", "a+b"}},
                    {{1, 0, 1}, {2, 0, 10}, {1, 100, 2}, {1, 200, 3}, {2, 200, 30}},
                    "c",
                    {{0, 11}, {200, 33}}},
        FormulaCase{"AnOlderKeyThanTheRowBeingBuiltIsIgnored",
                    {{"c", "a+b"}},
                    {{1, 200, 3}, {2, 100, 20}, {2, 200, 30}},
                    "c",
                    {{200, 33}}},
        FormulaCase{"ChainFilledInOnePass",
                    {{"c", "a*2"}, {"d", "c+1"}},
                    {{1, 0, 1}, {1, 100, 2}, {1, 200, 3}},
                    "d",
                    {{0, 3}, {100, 5}, {200, 7}}},
        FormulaCase{"ChainWithASecondInputAtTheOuterLevel",
                    {{"c", "a*2"}, {"e", "c+b"}},
                    {{1, 0, 1}, {2, 0, 10}, {1, 100, 2}, {2, 100, 20}},
                    "e",
                    {{0, 12}, {100, 24}}},
        FormulaCase{
            "InputUsedTwiceInAChain", {{"c", "a*2"}, {"d", "c-a"}}, {{1, 0, 1}, {1, 100, 5}}, "d", {{0, 1}, {100, 5}}},
        FormulaCase{"RowCountOfTheInput",
                    {{"n", "COUNT@a"}},
                    {{1, 0, 7}, {1, 100, 7}, {1, 200, 7}},
                    "n",
                    {{0, 1}, {100, 2}, {200, 3}}},
        FormulaCase{"TimeStampComputesLive",
                    {{"t", "timestamp@a*2"}},
                    {{1, 0, 7}, {1, 250000, 7}, {1, 1500000, 7}},
                    "t",
                    {{0, 0}, {250000, 0.5}, {1500000, 3}}},
        FormulaCase{"TimeStampAndValueTogether",
                    {{"v", "a/TIMESTAMP@b"}},
                    {{1, 500000, 3}, {2, 500000, 0}},
                    "v",
                    {{500000, 6}}},
        FormulaCase{"UnlinkedSlotsAreDropped",
                    {{"c", "a+b"}},
                    {{3, 0, 1}, {0, 0, 1}, {79, 0, 1}, {1, 0, 1}, {2, 0, 2}},
                    "c",
                    {{0, 3}}},
        FormulaCase{"AVariableWithoutAColumnNeverCompletes", {{"c", "a+zz"}}, {{1, 0, 1}, {1, 100, 2}}, "c", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// b's column is made after the formula, so the formula never gets b as an input, even though b's
// rows then arrive.
TEST(FormulaRows, AFormulaRegisteredBeforeItsInputNeverComputes)
{
    TColumnManager manager;
    AddSensorColumn(manager, QStringLiteral("a"), 1);
    const TColumnPtr c = manager.CreateColumn(FormulaInfo(QStringLiteral("c"), QStringLiteral("a+b")));
    AddSensorColumn(manager, QStringLiteral("b"), 2);
    manager.AppendPooled(Batch({{1, 0, 1}, {2, 0, 2}}));
    EXPECT_EQ(c->ItemCount(), 0);
}

TEST(FormulaRows, AFailingEvaluationGivesAnEmptyRowAndKeepsTheError)
{
    TColumnManager manager;
    AddSensorColumn(manager, QStringLiteral("a"), 1);
    AddSensorColumn(manager, QStringLiteral("b"), 2);
    const TColumnPtr q = manager.CreateColumn(FormulaInfo(QStringLiteral("q"), QStringLiteral("a div b")));
    // 6 div 0 fails and leaves an empty row at 0 with the error kept; 6 div 3 gives 2 at 100.
    // ClearAll clears the error text too.
    manager.AppendPooled(Batch({{1, 0, 6}, {2, 0, 0}, {1, 100, 6}, {2, 100, 3}}));
    const std::vector<Row> expected{{0, NaN}, {100, 2}};
    EXPECT_EQ(RowsOf(*q), expected);
    EXPECT_FALSE(q->FormulaError().isEmpty());

    manager.ClearAll();
    EXPECT_TRUE(q->FormulaError().isEmpty());
}

TEST(FormulaRows, ClearingForgetsTheInputsAlreadyArrived)
{
    TColumnManager manager;
    AddSensorColumn(manager, QStringLiteral("a"), 1);
    AddSensorColumn(manager, QStringLiteral("b"), 2);
    const TColumnPtr c = manager.CreateColumn(FormulaInfo(QStringLiteral("c"), QStringLiteral("a+b")));
    manager.AppendPooled(Batch({{1, 0, 1}}));
    // ClearAll also drops inputs waiting for their partners, so the old a = 1 at time 0 cannot
    // join the new b = 5; the new a = 2 then gives 7.
    manager.ClearAll();
    // A new run: b at time 0 alone must not complete a row with a from the old run.
    manager.AppendPooled(Batch({{2, 0, 5}}));
    EXPECT_EQ(c->ItemCount(), 0);
    manager.AppendPooled(Batch({{1, 0, 2}}));
    EXPECT_EQ(RowsOf(*c), (std::vector<Row>{{0, 7}}));
}

// Rows of a batch reach the table together; their numbers carry on from the rows
// already there, for the formulas that read them too.
TEST(FormulaRows, RowNumbersCarryOnAcrossBatches)
{
    TColumnManager manager;
    const TColumnPtr a = AddSensorColumn(manager, QStringLiteral("a"), 1);
    const TColumnPtr n = manager.CreateColumn(FormulaInfo(QStringLiteral("n"), QStringLiteral("COUNT@a")));
    // n holds a's row numbers and d reads n's row numbers times ten; the second batch goes on at 3
    // and 4 instead of starting again at 1.
    const TColumnPtr d = manager.CreateColumn(FormulaInfo(QStringLiteral("d"), QStringLiteral("COUNT@n*10")));
    manager.AppendPooled(Batch({{1, 0, 7}, {1, 100, 7}}));
    manager.AppendPooled(Batch({{1, 200, 7}, {1, 300, 7}}));
    EXPECT_EQ(RowsOf(*n), (std::vector<Row>{{0, 1}, {100, 2}, {200, 3}, {300, 4}}));
    EXPECT_EQ(RowsOf(*d), (std::vector<Row>{{0, 10}, {100, 20}, {200, 30}, {300, 40}}));
    EXPECT_EQ(a->LastAdded().RowNumber, 4);
    EXPECT_EQ(d->LastAdded().Value, 40);
}

// ---- Checks before editing ----------------------------------------------------

class ColumnsWithFormula : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddSensorColumn(manager, QStringLiteral("a"), 1);
        AddSensorColumn(manager, QStringLiteral("b"), 2);
        c = manager.CreateColumn(FormulaInfo(QStringLiteral("c"), QStringLiteral("a*2")));
    }
    // Tests here change the language texts, so they are reset after each one.
    void TearDown() override { ResetLanguageTexts(); }

    TColumnManager manager;
    TColumnPtr c;
};

struct CheckCase {
    const char* text;
    bool ok;
    const char* message;
};

class CheckFormulaCases : public ColumnsWithFormula, public ::testing::WithParamInterface<CheckCase> { };

TEST_P(CheckFormulaCases, AnswerAndMessage)
{
    // In every case below, CheckFormula overwrites this preset text, leaving an empty one when
    // there is nothing to report.
    QString message = QStringLiteral("stale");
    EXPECT_EQ(manager.CheckFormula(QString::fromUtf8(GetParam().text), message), GetParam().ok);
    EXPECT_EQ(message, QString::fromUtf8(GetParam().message));
}

// A formula with no variable at all is refused with no message. Variable names ignore case and may
// name sensor or formula columns, only the first unknown one is named, and an @ form is named
// whole.
INSTANTIATE_TEST_SUITE_P(Cases, CheckFormulaCases,
                         ::testing::Values(CheckCase{"2+3", false, ""},
                                           CheckCase{"x*2", false, "x:variable not exist."},
                                           CheckCase{"a+x+y", false, "x:variable not exist."},
                                           CheckCase{"A*2+c", true, ""}, CheckCase{"COUNT@a+timestamp@B", true, ""},
                                           CheckCase{"count@x", false, "count@x:variable not exist."},
                                           CheckCase{"(a", false, "Unequal brackets"}));

TEST_F(ColumnsWithFormula, FindFormulaUsersNamesTheFirstUser)
{
    // The message reads user(formula), the include text, then the name in the case it was asked
    // for, as "d(count@b+1) 包含 B" shows; c has no user and zz is no column, and both give false.
    LangTexts().UVarNameInclude = QStringLiteral("包含");
    manager.CreateColumn(FormulaInfo(QStringLiteral("d"), QStringLiteral("count@b+1")));
    QString message;
    EXPECT_TRUE(manager.FindFormulaUsers(QStringLiteral("a"), message));
    EXPECT_EQ(message, QStringLiteral("c(a*2) 包含 a"));
    EXPECT_TRUE(manager.FindFormulaUsers(QStringLiteral("B"), message));
    EXPECT_EQ(message, QStringLiteral("d(count@b+1) 包含 B"));
    message.clear();
    EXPECT_FALSE(manager.FindFormulaUsers(QStringLiteral("c"), message));
    EXPECT_FALSE(manager.FindFormulaUsers(QStringLiteral("zz"), message));
    EXPECT_TRUE(message.isEmpty());
}

// ---- Deleting ------------------------------------------------------------------

TEST_F(ColumnsWithFormula, DeletingASlotLinkedColumnIsRefusedAndLosesNoRows)
{
    manager.AppendPooled(Batch({{1, 0, 1}, {1, 100, 2}}));
    // a is still linked to slot 1, so deleting it is refused, and its rows and c's computed rows
    // remain.
    EXPECT_FALSE(manager.DeleteColumn(QStringLiteral("A")));
    const TColumnPtr a = manager.FindColumn(QStringLiteral("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ItemCount(), 2);
    EXPECT_EQ(a->Slot(), 1);
    EXPECT_EQ(c->ItemCount(), 2);
}

TEST_F(ColumnsWithFormula, DeletingAnInputStopsItsFormulaButHoldersKeepReading)
{
    manager.AppendPooled(Batch({{1, 0, 1}}));
    const TColumnPtr a = manager.FindColumn(QStringLiteral("a"));
    // Detaching first is what lets the delete through.
    manager.DetachSlot(1);
    EXPECT_EQ(a->Slot(), -1);
    EXPECT_EQ(a->ItemCount(), 1) << "detaching keeps the rows";

    EXPECT_TRUE(manager.DeleteColumn(QStringLiteral("a")));
    EXPECT_FALSE(manager.FindColumn(QStringLiteral("a")));
    EXPECT_EQ(manager.ColumnCount(), 2);
    // The manager no longer finds a, yet the pointer held here still works: it reads no rows and a
    // last value of 0, and a second delete finds nothing.
    EXPECT_EQ(a->ItemCount(), 0);
    EXPECT_EQ(a->LastAdded().Value, 0.0);
    EXPECT_FALSE(manager.DeleteColumn(QStringLiteral("a")));
}

TEST_F(ColumnsWithFormula, ADeletedFormulaColumnReceivesNoMoreRows)
{
    const TColumnPtr d = manager.CreateColumn(FormulaInfo(QStringLiteral("d"), QStringLiteral("c+1")));
    // Deleting c stops c and also d, which reads c; formulas on a made afterwards still compute,
    // as e = 4 + 1 = 5 shows.
    EXPECT_TRUE(manager.DeleteColumn(QStringLiteral("c")));
    manager.AppendPooled(Batch({{1, 0, 1}}));
    EXPECT_EQ(c->ItemCount(), 0);
    EXPECT_EQ(d->ItemCount(), 0);
    // Other formulas of the same input still compute.
    const TColumnPtr e = manager.CreateColumn(FormulaInfo(QStringLiteral("e"), QStringLiteral("a+1")));
    manager.AppendPooled(Batch({{1, 100, 4}}));
    EXPECT_EQ(RowsOf(*e), (std::vector<Row>{{100, 5}}));
}

// ---- Recalculation --------------------------------------------------------------

TEST_F(ColumnsWithFormula, RecalculationCoversRowsBeyondTheReadersLimit)
{
    std::vector<Pooled> items;
    for (int i = 0; i < 70000; ++i)
        items.push_back({1, static_cast<std::uint32_t>(i * 10), static_cast<double>(i)});
    manager.AppendPooled(Batch(items));
    const TColumnPtr a = manager.FindColumn(QStringLiteral("a"));
    // Readers are limited to 60000 rows while the column holds all 70000.
    EXPECT_EQ(a->RowCount(), 60000);
    EXPECT_EQ(a->ItemCount(), 70000);

    c->ClearData();
    // Recalculation runs over every stored row, not just the readers' limit: the last is key 69999
    // × 10 = 699990 with value 69999 × 2 = 139998, and the name is found regardless of case.
    manager.RecalculateColumn(QStringLiteral("C"));
    ASSERT_EQ(c->ItemCount(), 70000);
    EXPECT_EQ(c->RowCount(), 60000);
    EXPECT_EQ(c->LastItem().TimeKey, 699990u);
    EXPECT_EQ(c->LastItem().Value, 139998.0);
}

TEST_F(ColumnsWithFormula, RecalculationMergesInputsByTimeKey)
{
    const TColumnPtr s = manager.CreateColumn(FormulaInfo(QStringLiteral("s"), QStringLiteral("a+b+count@a")));
    manager.AppendPooled(Batch({{1, 0, 1}, {2, 0, 10}, {1, 100, 2}, {2, 200, 30}, {1, 300, 4}, {2, 300, 40}}));
    manager.RecalculateColumn(QStringLiteral("s"));
    // Inputs are merged by time key, and only keys where both a and b have rows give a row. At 0
    // this is 1 + 10 + 1 = 12; at 300 it is 4 + 40 + 3 = 47, count@a being a's third row; 100 and
    // 200 give none.
    EXPECT_EQ(RowsOf(*s), (std::vector<Row>{{0, 12}, {300, 47}}));

    // A user-edited column (SyncVarName set) keeps its rows; the new ones follow.
    TColumnInfo info = s->Info();
    info.SyncVarName = QStringLiteral("EDITED");
    s->SetInfo(info);
    manager.RecalculateColumn(QStringLiteral("s"));
    // Before this second pass s held 2 rows; it ends with 4.
    EXPECT_EQ(s->ItemCount(), 4);
}

TEST_F(ColumnsWithFormula, RecalculationOfAFormulaWithoutVariablesOrColumnDoesNothing)
{
    manager.AppendPooled(Batch({{1, 0, 1}}));
    const TColumnPtr k = manager.CreateColumn(FormulaInfo(QStringLiteral("k"), QStringLiteral("2+3")));
    // A formula without variables, and a name that matches no column, are both passed over;
    // RecalculateAll still computes c from a's one row, 1 × 2 = 2.
    manager.RecalculateColumn(QStringLiteral("k"));
    manager.RecalculateColumn(QStringLiteral("nothing"));
    EXPECT_EQ(k->ItemCount(), 0);
    manager.RecalculateAll();
    EXPECT_EQ(RowsOf(*c), (std::vector<Row>{{0, 2}}));
}

// ---- Column settings and the list ------------------------------------------------

TEST(ColumnObject, FormatTextDefaultsToFourDecimals)
{
    TColumnObject column;
    // Without settings the format is four decimals; Assign replaces it.
    EXPECT_EQ(column.GetFormatStr(), QStringLiteral("0.0000"));
    TColumnInfo info = RawInfo(QStringLiteral("a"));
    info.FormatStr = QStringLiteral("0.00");
    column.Assign(info);
    EXPECT_EQ(column.GetFormatStr(), QStringLiteral("0.00"));
}

TEST(ColumnObject, ATempColumnKeepsItsRowsWhenCleared)
{
    TColumnObject column;
    TColumnInfo info = RawInfo(QStringLiteral("a_1"));
    info.Type = QStringLiteral("temp");
    column.Assign(info);
    // The type is stored in upper case, and a TEMP column's ClearData keeps its rows.
    EXPECT_EQ(column.Type(), QStringLiteral("TEMP"));
    column.AddItem({5, 1.0, 0});
    column.ClearData();
    EXPECT_EQ(column.ItemCount(), 1);
}

TEST(ColumnObject, CloneCopiesSettingsAndRenumbersRows)
{
    TColumnObject column;
    column.Assign(RawInfo(QStringLiteral("a")));
    column.AddItem({5, 1.0, 0});
    column.AddItem({7, 2.0, 0});
    column.AddItem({9, 3.0, 0});
    // Deleting the first of three rows leaves keys 7 and 9; the clone renumbers them 1 and 2, and
    // its last time is 9.
    column.DeleteItem(0);
    const TColumnPtr copy = column.Clone();
    EXPECT_EQ(copy->VarName(), QStringLiteral("a"));
    EXPECT_EQ(copy->ElementName(), QStringLiteral("Column"));
    ASSERT_EQ(copy->ItemCount(), 2);
    EXPECT_EQ(copy->GetItem(0).RowNumber, 1);
    EXPECT_EQ(copy->GetItem(1).RowNumber, 2);
    EXPECT_EQ(copy->LastTime(), 9u);
    EXPECT_EQ(copy->LastAdded().RowNumber, 2);
}

TEST(ColumnManager, ListsVisibleColumnsAndKeepsRunNumbers)
{
    TColumnManager manager;
    AddSensorColumn(manager, QStringLiteral("a"), 1);
    // A column with slot −1 is counted and named but not listed; slot 0, as for a column read from
    // a file, is listed, so four of the five are visible.
    manager.CreateColumn(RawInfo(QStringLiteral("unplugged"))); // slot -1: hidden
    TColumnInfo fromFile = RawInfo(QStringLiteral("f"));
    fromFile.Slot = 0;
    manager.CreateColumn(fromFile);
    manager.CreateColumn(FormulaInfo(QStringLiteral("c"), QStringLiteral("a*2")));
    TColumnInfo temp = RawInfo(QStringLiteral("a_1"));
    temp.Type = QStringLiteral("TEMP");
    temp.CollectOrder = 9;
    const TColumnPtr copy = manager.CreateColumn(temp);

    EXPECT_EQ(manager.ColumnCount(), 5);
    EXPECT_EQ(manager.GetVarNames(), (QStringList{"a", "unplugged", "f", "c", "a_1"}));
    EXPECT_EQ(manager.VisibleColumnCount(), 4);
    const std::vector<TColumnListEntry> list = manager.GetColumnList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Text, QStringLiteral("Name a(a)"));
    EXPECT_EQ(list[3].Column, copy);

    // SetRunNumber changes c's collect order but not the TEMP copy's, which keeps its 9, so 9 is
    // still the highest.
    manager.SetRunNumber(3);
    EXPECT_EQ(manager.FindColumn(QStringLiteral("c"))->CollectOrder(), 3);
    EXPECT_EQ(copy->CollectOrder(), 9);
    EXPECT_EQ(manager.MaxCollectOrder(), 9);
}

TEST(ColumnManager, UpdateColumnTakesOnlyNameUnitAndFormat)
{
    TColumnManager manager;
    const TColumnPtr a = AddSensorColumn(manager, QStringLiteral("a"), 1);
    TColumnInfo info = RawInfo(QStringLiteral("A"));
    info.Name = QStringLiteral("Voltage");
    info.UnitLocal = QStringLiteral("mV");
    info.FormatStr = QStringLiteral("0.0");
    info.Max = 99;
    info.Slot = 5;
    // The column is found by name without regard to case; only name, unit and format are taken,
    // while Max keeps 5 and the slot stays 1.
    manager.UpdateColumn(info);
    EXPECT_EQ(a->Name(), QStringLiteral("Voltage"));
    EXPECT_EQ(a->UnitLocal(), QStringLiteral("mV"));
    EXPECT_EQ(a->GetFormatStr(), QStringLiteral("0.0"));
    EXPECT_EQ(a->Max(), 5.0);
    EXPECT_EQ(a->Slot(), 1);
}

TEST(ColumnManager, SlotLinksFollowMapAndDetach)
{
    TColumnManager manager;
    const TColumnPtr a = AddSensorColumn(manager, QStringLiteral("a"), 1);
    const TColumnPtr b = manager.CreateColumn(RawInfo(QStringLiteral("b")));
    EXPECT_EQ(manager.SlotColumn(1), a);
    // Slots 0 and 79 are refused, leaving b unlinked; once slot 1 is detached from a, mapping b
    // there sends slot 1's rows to b alone.
    manager.MapSlot(b, 0);
    manager.MapSlot(b, 79);
    EXPECT_EQ(b->Slot(), -1);

    manager.DetachSlot(1);
    manager.MapSlot(b, 1);
    manager.AppendPooled(Batch({{1, 0, 4}}));
    EXPECT_EQ(a->ItemCount(), 0);
    EXPECT_EQ(RowsOf(*b), (std::vector<Row>{{0, 4}}));
}

} // namespace

// A kept run holds its rows and nothing more: the chunk the recorded column made
// ready for its next rows is not carried along into the run that keeps them.
TEST(ColumnObject, AKeptRunLetsGoOfTheChunkMadeReadyForMoreRows)
{
    TColumnManager manager;
    const TColumnPtr recorded = AddSensorColumn(manager, QStringLiteral("a"), 1);
    std::vector<Pooled> items;
    for (std::uint32_t i = 0; i < 100; ++i)
        items.push_back({1, i * 1250, static_cast<double>(i)});
    manager.AppendPooled(Batch(items));
    // Chunks of 64 and 128 rows, and the next one of 256 made ready.
    ASSERT_EQ(recorded->ReservedRows(), 64 + 128 + 256) << "the recorded column made its next chunk ready";

    TColumnObject kept;
    // TakeRowsOf moves the rows and only the chunks holding them; the ready chunk goes to neither
    // column, and the recorded one ends with no rows reserved.
    kept.TakeRowsOf(*recorded);
    EXPECT_EQ(kept.ItemCount(), 100);
    EXPECT_EQ(kept.ReservedRows(), 64 + 128) << "the chunks of its rows only";
    EXPECT_EQ(recorded->ReservedRows(), 0);
}

// A replay shows a column's stored rows one after the other where they are: readers
// see only those handed back, no second copy of the rows is made, and leaving the
// replay (after a clear or an edit tried on the way) shows every row as it was.
struct TReplayStop {
    const char* name;
    std::uint64_t clock; // how far the replay went
    int shown;           // rows shown then
    bool clearOnTheWay;  // the run's data cleared, as a new replay start does
    bool editOnTheWay;   // a row typed into the replayed column
};

class ColumnReplay : public testing::TestWithParam<TReplayStop> { };

TEST_P(ColumnReplay, ShowsTheStoredRowsInPlaceAndGivesThemAllBack)
{
    const TReplayStop& c = GetParam();
    TColumnObject column;
    TColumnInfo info = RawInfo(QStringLiteral("a"));
    info.CollectOrder = 2;
    column.Assign(info);
    // 1000 rows, the i-th keyed i × 1000 with value i × 0.5, in a column of run 2.
    for (std::uint32_t i = 0; i < 1000; ++i)
        column.AddItem({i * 1000, i * 0.5, 0});
    const std::vector<TDataItem> stored = column.ReadRows(0, true);
    const int reserved = column.ReservedRows();
    const std::uint64_t edits = column.EditCount();

    // Entering the replay hides every row from readers while the storage stays reserved.
    column.EnterReplay();
    EXPECT_EQ(column.ItemCount(), 0);
    EXPECT_EQ(column.ReservedRows(), reserved) << "the rows stay where they are stored";
    // A step for run 1 does not touch this run-2 column and reports it as fully shown.
    EXPECT_TRUE(column.ReplayStep(1, 1'000'000'000)) << "a column of another run has nothing to show";
    EXPECT_EQ(column.ItemCount(), 0);
    // The step shows the stored rows whose key is at most the clock and answers whether all are
    // shown. Clock 499500 lies between keys 499000 and 500000, so 500 rows are shown, and clock 0
    // shows only the row keyed 0.
    const bool allShown = column.ReplayStep(2, c.clock);
    EXPECT_EQ(allShown, c.shown == 1000);
    EXPECT_EQ(column.ReservedRows(), reserved);
    ASSERT_EQ(column.ItemCount(), c.shown);
    EXPECT_EQ(column.RowCount(), std::min(c.shown, TColumnObject::kMaxReaderRows));
    EXPECT_EQ(column.ReadRows(0, true).size(), static_cast<std::size_t>(c.shown));
    EXPECT_EQ(column.ReadStoredRows().size(), stored.size()) << "a save keeps the rows not shown yet";
    // The first row not yet shown reads as the empty item.
    EXPECT_EQ(column.GetItem(c.shown).RowNumber, TDataItem::Empty().RowNumber) << "a row not yet shown reads empty";
    if (c.shown > 0) {
        EXPECT_EQ(column.LastTime(), static_cast<std::uint32_t>(c.shown - 1) * 1000);
        EXPECT_EQ(column.LastItem().RowNumber, c.shown);
        EXPECT_EQ(column.LastAdded().RowNumber, c.shown);
        EXPECT_EQ(column.LastAdded().Value, (c.shown - 1) * 0.5);
    } else {
        EXPECT_EQ(column.LastTime(), 0u);
    }
    if (c.editOnTheWay) {
        // During a replay AddItem returns −1, and, as EditCount shows after leaving, none of these
        // edits changes a row.
        EXPECT_EQ(column.AddItem({5, 99.0, 0}), -1);
        column.SetItem(0, {0, 99.0, 1});
        column.DeleteItem(0);
        column.InsertItem(0, {1, 99.0, 0});
    }
    if (c.clearOnTheWay) {
        // A clear during the replay hides the shown rows again without freeing the storage.
        column.ClearData();
        EXPECT_EQ(column.ItemCount(), 0);
        EXPECT_EQ(column.ReservedRows(), reserved);
    }
    // Leaving shows all 1000 stored rows with their original keys, values and numbers, whatever
    // happened on the way.
    column.LeaveReplay();

    const std::vector<TDataItem> back = column.ReadRows(0, true);
    ASSERT_EQ(back.size(), stored.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].TimeKey, stored[i].TimeKey) << i;
        EXPECT_EQ(back[i].Value, stored[i].Value) << i;
        EXPECT_EQ(back[i].RowNumber, stored[i].RowNumber) << i;
    }
    EXPECT_EQ(column.ReservedRows(), reserved);
    EXPECT_EQ(column.EditCount(), edits) << "a replay changes no row";
    EXPECT_EQ(column.LastAdded().RowNumber, 1000);
}

// Each clock is chosen so the number of rows shown is exact: 0 reaches only key 0, 499500 stops
// short of key 500000, and 2000000 passes the last key, 999000.
INSTANTIATE_TEST_SUITE_P(Stops, ColumnReplay,
                         testing::Values(TReplayStop{"at_the_first_row", 0, 1, false, false},
                                         TReplayStop{"half_way", 499'500, 500, false, false},
                                         TReplayStop{"to_the_end", 2'000'000, 1000, false, false},
                                         TReplayStop{"cleared_half_way", 499'500, 500, true, false},
                                         TReplayStop{"edited_half_way", 499'500, 500, false, true}),
                         [](const testing::TestParamInfo<TReplayStop>& info) { return std::string(info.param.name); });
