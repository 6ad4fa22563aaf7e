// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ColumnsTestSupport.h"

#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/viewdata/TVIewXYData.h"
#include "engine/viewdata/TViewData.h"
#include "engine/viewdata/TViewXData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>

using namespace qlx;
using namespace columnstest;

namespace {

// Marks a cell without a value. SameRows treats two NaN cells as equal, because NaN == NaN is
// false.
const double NaN = kEmptyValue;

// Columns a (slot 1) and b (slot 2), filled through the pool as a run would.
class ViewData : public ::testing::Test {
protected:
    // a is column slot 1 and b is slot 2. Feed's slot argument chooses which column receives the
    // rows.
    void SetUp() override
    {
        a = AddSensorColumn(manager, QStringLiteral("a"), 1);
        b = AddSensorColumn(manager, QStringLiteral("b"), 2);
    }
    // Every (time key, value) pair becomes one pooled item for the slot, and all of them go to the
    // manager in a single batch.
    void Feed(int slot, std::vector<std::pair<std::uint32_t, double>> rows)
    {
        std::vector<Pooled> items;
        for (const auto& [time, value] : rows)
            items.push_back({slot, time, value});
        manager.AppendPooled(Batch(items));
    }

    TColumnManager manager;
    TColumnPtr a;
    TColumnPtr b;
};

// Compares the row counts and row lengths first, then each cell. A plain == on the arrays would
// fail any row that has a gap.
bool SameRows(const TMDRealArray& actual, const TMDRealArray& expected)
{
    if (actual.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i].size() != expected[i].size())
            return false;
        for (std::size_t j = 0; j < actual[i].size(); ++j) {
            const double x = actual[i][j];
            const double y = expected[i][j];
            if (!(x == y || (std::isnan(x) && std::isnan(y))))
                return false;
        }
    }
    return true;
}

// Renders rows as "(v v ) " for failure messages.
std::string Describe(const TMDRealArray& rows)
{
    std::string text;
    for (const TMDReal& row : rows) {
        text += "(";
        for (double v : row)
            text += std::to_string(v) + " ";
        text += ") ";
    }
    return text;
}

// ---- 2-D pairs --------------------------------------------------------------------

struct PairCase {
    const char* name;
    const char* xKey;
    const char* yKey;
    // The rows fed to slots 1 and 2 as (time key, value) pairs, and the (X, Y) pairs ReadNew must
    // return in order.
    std::vector<std::pair<std::uint32_t, double>> aRows;
    std::vector<std::pair<std::uint32_t, double>> bRows;
    std::vector<std::pair<double, double>> expected;
};

class PairRows : public ViewData, public ::testing::WithParamInterface<PairCase> { };

TEST_P(PairRows, PairByTimeKey)
{
    const PairCase& c = GetParam();
    Feed(1, c.aRows);
    Feed(2, c.bRows);
    TVIewXYData reader(manager);
    ASSERT_TRUE(reader.Bind(QString::fromUtf8(c.xKey), QString::fromUtf8(c.yKey)));
    TXYRealArray pairs;
    reader.ReadNew(pairs);
    ASSERT_EQ(pairs.size(), c.expected.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_DOUBLE_EQ(pairs[i].X, c.expected[i].first) << i;
        EXPECT_DOUBLE_EQ(pairs[i].Y, c.expected[i].second) << i;
    }
    // A second read straight after the first returns nothing, so the reader keeps its position
    // between calls.
    reader.ReadNew(pairs);
    EXPECT_TRUE(pairs.empty()) << "nothing new";
}

// TimeAgainstValue: timestamp@ divides the key by 1,000,000, so key 100000 gives X = 0.1.
// OnlyCommonKeysPair: only keys 100 and 200 appear in both columns. RowNumbers: count@b numbers
// b's rows from 1, and they pair with a's values 2 and 3 at the same keys.
INSTANTIATE_TEST_SUITE_P(
    Cases, PairRows,
    ::testing::Values(
        PairCase{"TimeAgainstValue",
                 "timestamp@a",
                 "a",
                 {{0, 5}, {100000, 6}, {200000, 7}},
                 {},
                 {{0, 5}, {0.1, 6}, {0.2, 7}}},
        PairCase{"OnlyCommonKeysPair",
                 "a",
                 "b",
                 {{0, 1}, {100, 2}, {200, 3}},
                 {{100, 20}, {200, 30}, {300, 40}},
                 {{2, 20}, {3, 30}}},
        PairCase{"RowNumbers", "count@b", "a", {{0, 1}, {10, 2}, {20, 3}}, {{10, 7}, {20, 8}}, {{1, 2}, {2, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewData, PairsNeedBothColumns)
{
    TVIewXYData reader(manager);
    // Bind fails when either key names no column.
    EXPECT_FALSE(reader.Bind(QStringLiteral("a"), QStringLiteral("nothing")));
    // The pairs reader knows the prefixes only in lower case.
    EXPECT_FALSE(reader.Bind(QStringLiteral("TIMESTAMP@a"), QStringLiteral("a")));
    Feed(1, {{0, 1}});
    TXYRealArray pairs{{9, 9}};
    // After a failed bind, ReadNew empties the array it is given (it held {9, 9}) even though a
    // has rows.
    reader.ReadNew(pairs);
    EXPECT_TRUE(pairs.empty());
}

TEST_F(ViewData, ARowWaitingForItsPartnerIsPairedLater)
{
    TVIewXYData reader(manager);
    ASSERT_TRUE(reader.Bind(QStringLiteral("a"), QStringLiteral("b")));
    // a's rows at keys 100 and 200 wait for b. The first read pairs only key 0.
    Feed(1, {{0, 1}, {100, 2}, {200, 3}});
    Feed(2, {{0, 10}});
    TXYRealArray pairs;
    reader.ReadNew(pairs);
    ASSERT_EQ(pairs.size(), 1u);

    Feed(2, {{100, 20}, {200, 30}});
    reader.ReadNew(pairs);
    // The second read returns just the two newly matched pairs, not the pair read before.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].X, 2);
    EXPECT_EQ(pairs[1].Y, 30);

    // Rewind makes the reader start again, so all three pairs come back.
    reader.Rewind();
    reader.ReadNew(pairs);
    EXPECT_EQ(pairs.size(), 3u);
}

TEST_F(ViewData, AxisNamesAndUnits)
{
    TVIewXYData reader(manager);
    // A timestamp@ key names the axis with the time text in seconds, and a count@ key uses the
    // index text. The count@b axis still reports b's unit V and maximum 5, and the time axis
    // reports minimum -5.
    ASSERT_TRUE(reader.Bind(QStringLiteral("timestamp@a"), QStringLiteral("count@b")));
    EXPECT_EQ(reader.XName(), LangTexts().U2dSerieADD_Time);
    EXPECT_EQ(reader.XUnit(), LangTexts().Unit_Second);
    EXPECT_EQ(reader.YName(), LangTexts().U2dSerieADD_Index);
    EXPECT_EQ(reader.YUnit(), QStringLiteral("V"));
    EXPECT_EQ(reader.YMax(), 5.0);
    EXPECT_EQ(reader.XMin(), -5.0);
    // Binding again replaces both axes, so the X axis now takes column a's name.
    ASSERT_TRUE(reader.Bind(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(reader.XName(), QStringLiteral("Name a"));
}

// ---- Merged rows ----------------------------------------------------------------

TEST_F(ViewData, GetRowsMergesWithGaps)
{
    Feed(1, {{0, 1}, {10, 2}});
    Feed(2, {{10, 3}, {20, 4}});
    TViewData merger(manager);
    // "A" binds to column a. Width is one time cell plus one cell per key.
    ASSERT_TRUE(merger.Bind({QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_EQ(merger.Width(), 3);
    TMDRealArray rows;
    merger.GetRows(rows);
    // The rows merge on the time key, with the raw key in the first cell: a has keys 0 and 10, b
    // has 10 and 20. A key that a column lacks gets NaN in that column's cell.
    const TMDRealArray expected{{0, 1, NaN}, {10, 2, 3}, {20, NaN, 4}};
    EXPECT_TRUE(SameRows(rows, expected)) << Describe(rows);
    // Only rows not yet read come back, and there are none.
    merger.GetRows(rows);
    EXPECT_TRUE(rows.empty());
}

TEST_F(ViewData, GetRowsReadsTimesRowNumbersAndMissingColumns)
{
    Feed(1, {{500000, 1}, {1500000, 2}});
    TViewData merger(manager);
    // Keys are lower-cased first, so either spelling of the prefixes works here.
    ASSERT_TRUE(merger.Bind({QStringLiteral("TIMESTAMP@a"), QStringLiteral("count@a"), QStringLiteral("zz")}));
    TMDRealArray rows;
    merger.GetRows(rows);
    // The first cell and timestamp@a both show the key, once raw and once divided by 1,000,000
    // (500000 gives 0.5). count@a gives 1 and 2, and zz, which has no column, is NaN in every row.
    const TMDRealArray expected{{500000, 0.5, 1, NaN}, {1500000, 1.5, 2, NaN}};
    EXPECT_TRUE(SameRows(rows, expected)) << Describe(rows);
}

TEST_F(ViewData, BindingNoKeysFails)
{
    TViewData merger(manager);
    // An empty key list fails to bind and leaves a width of 0. GetTimedRows then clears whatever
    // the array held.
    EXPECT_FALSE(merger.Bind({}));
    EXPECT_EQ(merger.Width(), 0);
    TMDRealArray rows{{1.0}};
    merger.GetTimedRows(rows);
    EXPECT_TRUE(rows.empty());
}

TEST_F(ViewData, TimedRowsThatDoNotFitComeNextTime)
{
    Feed(1, {{0, 1}, {20, 2}});
    Feed(2, {{10, 5}, {30, 6}, {40, 7}});
    TViewData merger(manager);
    ASSERT_TRUE(merger.Bind({QStringLiteral("a"), QStringLiteral("b")}));
    // At most as many rows per call as the longest column has (b: 3).
    const std::vector<TMDRealArray> expected{
        {{0, 1, NaN}, {0.00001, NaN, 5}, {0.00002, 2, NaN}},
        {{0.00003, NaN, 6}, {0.00004, NaN, 7}},
        {},
    };
    for (const TMDRealArray& want : expected) {
        TMDRealArray rows;
        merger.GetTimedRows(rows);
        EXPECT_TRUE(SameRows(rows, want)) << Describe(rows);
    }
    // A row added later comes alone at the next call.
    Feed(1, {{50, 3}});
    TMDRealArray rows;
    merger.GetTimedRows(rows);
    EXPECT_TRUE(SameRows(rows, {{0.00005, 3, NaN}})) << Describe(rows);
}

// The first key's column being empty or missing must not hold back the others.
TEST_F(ViewData, TimedRowsComeWhileTheFirstColumnIsEmptyOrMissing)
{
    Feed(2, {{10, 5}, {30, 6}, {40, 7}});
    for (const QString& first : {QStringLiteral("a"), QStringLiteral("nothing")}) {
        SCOPED_TRACE(first.toStdString());
        TViewData merger(manager);
        ASSERT_TRUE(merger.Bind({first, QStringLiteral("b")}));
        TMDRealArray rows;
        merger.GetTimedRows(rows);
        // b's rows come even though the first key has no rows, or no column at all.
        EXPECT_TRUE(SameRows(rows, {{0.00001, NaN, 5}, {0.00003, NaN, 6}, {0.00004, NaN, 7}})) << Describe(rows);
        Feed(1, {{50, 1}});
        merger.GetTimedRows(rows);
        // For "nothing" the key is never bound to a, so a's new row at key 50 does not appear.
        if (first == QStringLiteral("a"))
            EXPECT_TRUE(SameRows(rows, {{0.00005, 1, NaN}})) << Describe(rows);
        else
            EXPECT_TRUE(rows.empty());
        // Clearing a lets the second pass start with a empty again.
        a->ClearData();
    }
}

TEST_F(ViewData, TimedRowsStopAtTheReadersLimit)
{
    std::vector<std::pair<std::uint32_t, double>> rows70000;
    for (std::uint32_t i = 0; i < 70000; ++i)
        rows70000.push_back({i, 1.0});
    Feed(1, rows70000);
    TViewData merger(manager);
    ASSERT_TRUE(merger.Bind({QStringLiteral("a")}));
    TMDRealArray rows;
    merger.GetTimedRows(rows);
    // One call returns at most 60000 of the 70000 rows.
    EXPECT_EQ(rows.size(), 60000u);
    merger.GetTimedRows(rows);
    EXPECT_TRUE(rows.empty());
}

TEST_F(ViewData, ColumnDescriptionsByIndex)
{
    // The descriptions are read from the column at each call, so edits made after Bind
    // (SyncVarName here, Sensorid below) show up straight away.
    TColumnInfo info = a->Info();
    info.SyncVarName = QStringLiteral("EDITED");
    a->SetInfo(info);
    TViewData merger(manager);
    ASSERT_TRUE(merger.Bind({QStringLiteral("count@a"), QStringLiteral("zz")}));
    EXPECT_EQ(merger.ColumnCount(), 2);
    EXPECT_EQ(merger.GetVarName(0), QStringLiteral("a"));
    EXPECT_EQ(merger.GetUnit(0), QStringLiteral("V"));
    EXPECT_EQ(merger.GetSyncVarName(0), QStringLiteral("EDITED"));
    EXPECT_EQ(merger.GetSensorId(0), 0);
    info.Sensorid = 42;
    a->SetInfo(info);
    EXPECT_EQ(merger.GetSensorId(0), 42);
    // Index 1 is "zz", which has no column. Indices -1, 2 and 100 lie outside the two keys. Every
    // one of them gives sensor id 0 and an empty name.
    for (int i : {-1, 1, 2, 100}) {
        EXPECT_EQ(merger.GetSensorId(i), 0) << i;
        EXPECT_TRUE(merger.GetVarName(i).isEmpty()) << i;
    }
}

// ---- Meter reader -----------------------------------------------------------------

struct LatestCase {
    const char* key;
    double expected;
};

class LatestValue : public ViewData, public ::testing::WithParamInterface<LatestCase> { };

TEST_P(LatestValue, ReadsTheNewestRow)
{
    std::vector<std::pair<std::uint32_t, double>> rows;
    // Keys run 0, 100000, … 2400000 with values 2i. The newest row therefore gives value 48, row
    // count 25 and time 2.4.
    for (std::uint32_t i = 0; i < 25; ++i)
        rows.push_back({i * 100000, i * 2.0});
    Feed(1, rows);
    TViewXData reader(manager);
    ASSERT_TRUE(reader.Bind(QString::fromUtf8(GetParam().key)));
    TMDReal values;
    reader.ReadLatest(values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_DOUBLE_EQ(values[0], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LatestValue,
                         ::testing::Values(LatestCase{"a", 48.0}, LatestCase{"count@a", 25.0},
                                           LatestCase{"timestamp@a", 2.4}));

TEST_F(ViewData, MeterOfAClearedOrDeletedColumnReadsZero)
{
    Feed(1, {{0, 3}});
    TViewXData reader(manager);
    ASSERT_TRUE(reader.Bind(QStringLiteral("a")));
    // These are the bound column's range limits of 5 and -5.
    EXPECT_EQ(reader.Max(), 5.0);
    EXPECT_EQ(reader.Min(), -5.0);
    manager.DetachSlot(1);
    ASSERT_TRUE(manager.DeleteColumn(QStringLiteral("a")));
    TMDReal values;
    // Once a is detached and deleted, the bound meter reads a single 0.0 rather than nothing.
    reader.ReadLatest(values);
    EXPECT_EQ(values, TMDReal{0.0});

    TViewXData unbound(manager);
    // Binding to the deleted column fails, and an unbound meter returns an empty array.
    EXPECT_FALSE(unbound.Bind(QStringLiteral("a")));
    unbound.ReadLatest(values);
    EXPECT_TRUE(values.empty());
}

TEST_F(ViewData, ReadersOfADeletedColumnSeeItEmpty)
{
    Feed(1, {{0, 1}, {10, 2}});
    Feed(2, {{0, 3}});
    TVIewXYData pairs(manager);
    ASSERT_TRUE(pairs.Bind(QStringLiteral("a"), QStringLiteral("b")));
    TViewData merger(manager);
    ASSERT_TRUE(merger.Bind({QStringLiteral("a"), QStringLiteral("b")}));
    manager.DetachSlot(2);
    ASSERT_TRUE(manager.DeleteColumn(QStringLiteral("b")));
    TXYRealArray xy;
    // Once b is deleted, the pair reader has no partner column and returns nothing. The merged
    // reader still returns a's rows, with NaN in b's cell.
    pairs.ReadNew(xy);
    EXPECT_TRUE(xy.empty());
    TMDRealArray rows;
    merger.GetTimedRows(rows);
    EXPECT_TRUE(SameRows(rows, {{0, 1, NaN}, {0.00001, 2, NaN}})) << Describe(rows);
}

} // namespace

// ---- Time zero of a run kept with the points before its trigger ---------------------

namespace {

// The pool hands over the run's time zero ahead of the rows that need it.
TDataObject BatchFrom(std::uint32_t origin, const std::vector<Pooled>& items)
{
    TDataObject batch = Batch(items);
    // The time origin travels in the same batch as the rows, so the column has it before the rows
    // are appended.
    batch.TimeOrigin = origin;
    return batch;
}

} // namespace

TEST_F(ViewData, RowsBeforeTheTriggerReadAsNegativeTimes)
{
    const TColumnPtr t = manager.CreateColumn(FormulaInfo(QStringLiteral("t"), QStringLiteral("TIMESTAMP@a")));
    // With origin 2500, keys 0, 1250, 2500 and 3750 show as -2500, -1250, 0 and 1250. Divided by
    // 1,000,000 these are -0.0025, -0.00125, 0 and 0.00125.
    manager.AppendPooled(BatchFrom(2500, {{1, 0, 1}, {1, 1250, 2}, {1, 2500, 3}, {1, 3750, 4}}));
    EXPECT_EQ(a->TimeOrigin(), 2500u);
    EXPECT_EQ(t->TimeOrigin(), 2500u) << "a formula column of the run shares its time zero";

    TViewData merger(manager);
    ASSERT_TRUE(merger.Bind({QStringLiteral("timestamp@a"), QStringLiteral("a"), QStringLiteral("t")}));
    TMDRealArray rows;
    merger.GetTimedRows(rows);
    const TMDRealArray expected{{-0.0025, -0.0025, 1, -0.0025},
                                {-0.00125, -0.00125, 2, -0.00125},
                                {0, 0, 3, 0},
                                {0.00125, 0.00125, 4, 0.00125}};
    EXPECT_TRUE(SameRows(rows, expected)) << Describe(rows);

    // Recalculated, the formula's rows keep their keys.
    const std::vector<Row> before = RowsOf(*t);
    // Recalculating the formula column t keeps both its row keys and its time origin of 2500.
    manager.RecalculateColumn(QStringLiteral("t"));
    EXPECT_EQ(RowsOf(*t), before);
    EXPECT_EQ(t->TimeOrigin(), 2500u);
}

TEST_F(ViewData, RunsWithDifferentTimeZerosMeetOnTheTimeShown)
{
    manager.AppendPooled(BatchFrom(1000, {{1, 0, 1}, {1, 1000, 2}, {1, 2000, 3}}));
    // b is a kept run recorded without points before its trigger.
    b->SetTimeOrigin(0);
    Feed(2, {{0, 20}, {1000, 30}});
    b->SetTimeOrigin(0);
    TViewData merger(manager);
    ASSERT_TRUE(merger.Bind({QStringLiteral("a"), QStringLiteral("b")}));
    TMDRealArray rows;
    merger.GetRows(rows);
    // Merging compares the shown time, which is the key minus the origin. a's keys 0, 1000 and
    // 2000 with origin 1000 show as -1000, 0 and 1000. b's keys 0 and 1000 with origin 0 meet them
    // at 0 and 1000.
    const TMDRealArray expected{{-1000, 1, NaN}, {0, 2, 20}, {1000, 3, 30}};
    EXPECT_TRUE(SameRows(rows, expected)) << Describe(rows);
}

TEST_F(ViewData, TimeZeroMovesWithTheRowsAndGoesWithThem)
{
    manager.AppendPooled(BatchFrom(1000, {{1, 0, 1}, {1, 1000, 2}}));
    // A clone keeps the origin. TakeRowsOf moves the origin to the receiving column and resets a's
    // origin to 0.
    EXPECT_EQ(a->Clone()->TimeOrigin(), 1000u);
    TColumnObject kept;
    kept.TakeRowsOf(*a);
    EXPECT_EQ(kept.TimeOrigin(), 1000u);
    EXPECT_EQ(a->TimeOrigin(), 0u) << "the rows took their time zero along";
    manager.AppendPooled(BatchFrom(500, {{1, 0, 1}}));
    // ClearData drops the origin of 500 along with the rows.
    a->ClearData();
    EXPECT_EQ(a->TimeOrigin(), 0u) << "the next run starts from its own time zero";
}

namespace {

// A column of a merged-rows case: its rows (time key, value) and its time zero.
struct MergedColumn {
    QString name;
    std::vector<std::pair<std::uint32_t, double>> rows;
    std::uint32_t origin = 0;
};

struct MergedCase {
    const char* name;
    std::vector<MergedColumn> columns;
    QStringList keys;
    // Rows appended to the first column after a first read, read by a second.
    std::vector<std::pair<std::uint32_t, double>> more;
};

// Builds count rows with keys first + i·step and values 0.1i − 3/(i+1): -3, -1.4, -0.8 and so on.
// With emptyEvery = n, rows 0, n, 2n and so on hold NaN. A value of 0 means no empty rows, and the
// && keeps % from dividing by zero.
std::vector<std::pair<std::uint32_t, double>> Steps(int count, std::uint32_t first, std::uint32_t step,
                                                    int emptyEvery = 0)
{
    std::vector<std::pair<std::uint32_t, double>> rows;
    for (int i = 0; i < count; ++i)
        rows.emplace_back(first + static_cast<std::uint32_t>(i) * step,
                          emptyEvery && i % emptyEvery == 0 ? NaN : 0.1 * i - 3.0 / (i + 1));
    return rows;
}

class MergedRowsCases : public ::testing::TestWithParam<MergedCase> {
protected:
    // Each key's column in two managers alike: one read row by row, one merged.
    void Build(TColumnManager& manager)
    {
        for (const MergedColumn& c : GetParam().columns) {
            // Rows go straight in with AddItem, and the origin is set after them.
            const TColumnPtr column = manager.CreateColumn(RawInfo(c.name));
            for (const auto& [time, value] : c.rows)
                column->AddItem(TDataItem{time, value, 0});
            column->SetTimeOrigin(c.origin);
        }
    }
    static void Append(TColumnManager& manager, const std::vector<std::pair<std::uint32_t, double>>& rows)
    {
        // Later rows always go to the case's first column.
        const TColumnPtr column = manager.FindColumn(GetParam().columns.front().name);
        for (const auto& [time, value] : rows)
            column->AddItem(TDataItem{time, value, 0});
    }
    // The flat rows with the time in seconds, as the exports read them.
    static std::vector<double> Flat(TViewData& data)
    {
        std::vector<double> values;
        data.GetFlatRows(values);
        // Flat rows hold Width() cells each, with the time key first. Dividing that cell by 1e6
        // puts it in the seconds the merged rows are compared in.
        for (std::size_t r = 0; r < values.size(); r += static_cast<std::size_t>(data.Width()))
            values[r] /= 1e6;
        return values;
    }
    // Every range of `step` rows laid out, and all rows at once, bit for bit the flat rows.
    static void ExpectSame(const TMergedRows& merged, const std::vector<double>& flat, std::size_t width)
    {
        ASSERT_EQ(merged.Width(), width);
        ASSERT_EQ(merged.Count() * width, flat.size());
        // Each column's newest number is the one its meter shows from the laid-out rows.
        for (std::size_t c = 1; c < width; ++c) {
            std::optional<double> wanted;
            // Walks the rows from newest to oldest and takes the first finite value in column c.
            // The check i >= width stops the loop before i − width could wrap below zero.
            for (std::size_t i = flat.size(); i >= width && !wanted; i -= width)
                if (std::isfinite(flat[i - width + c]))
                    wanted = flat[i - width + c];
            double found = 0;
            // LastNumber counts columns without the time cell, hence c − 1. It must report false
            // when the column holds no number at all.
            ASSERT_EQ(merged.LastNumber(c - 1, found), wanted.has_value()) << "column " << c;
            if (wanted) {
                EXPECT_EQ(found, *wanted) << "column " << c;
            }
        }
        // Fills the rows in one call, then one at a time, then in chunks of 7 and 256. Every
        // chunking must give the same bits. A step of 0 (no rows) is skipped, because begin would
        // never advance.
        for (const std::size_t step : {merged.Count(), std::size_t{1}, std::size_t{7}, std::size_t{256}}) {
            if (step == 0)
                continue;
            std::vector<double> laid(flat.size());
            for (std::size_t begin = 0; begin < merged.Count(); begin += step)
                merged.Fill(begin, std::min(merged.Count(), begin + step), laid.data() + begin * width);
            for (std::size_t i = 0; i < flat.size(); ++i)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(laid[i]), std::bit_cast<std::uint64_t>(flat[i]))
                    << "row " << i / width << " cell " << i % width << " in steps of " << step;
        }
    }
};

TEST_P(MergedRowsCases, AreTheFlatRowsBitForBit)
{
    // Two managers built alike let the flat reader and the merged reader each keep their own
    // position.
    TColumnManager flatManager, mergedManager;
    Build(flatManager);
    Build(mergedManager);
    TViewData flatData(flatManager), mergedData(mergedManager);
    ASSERT_TRUE(flatData.Bind(GetParam().keys));
    ASSERT_TRUE(mergedData.Bind(GetParam().keys));
    TMergedRows merged;
    mergedData.GetMergedRows(merged);
    ExpectSame(merged, Flat(flatData), static_cast<std::size_t>(flatData.Width()));
    // After reading, both readers stand at the same position for every key.
    for (int i = 0; i < flatData.ColumnCount(); ++i)
        EXPECT_EQ(mergedData.Position(i), flatData.Position(i)) << "key " << i;

    // Rows that came after the first read, and only they, come with the next.
    Append(flatManager, GetParam().more);
    Append(mergedManager, GetParam().more);
    // Both second reads return only rows appended since the first read.
    mergedData.GetMergedRows(merged);
    ExpectSame(merged, Flat(flatData), static_cast<std::size_t>(flatData.Width()));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MergedRowsCases,
    ::testing::Values(
        // Rows at the same times, the second column ending first and a key without a column.
        MergedCase{"SecondColumnShorter",
                   {{QStringLiteral("a"), Steps(700, 0, 1250, 9)}, {QStringLiteral("b"), Steps(300, 0, 1250, 4)}},
                   {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("none"), QStringLiteral("count@a")},
                   Steps(5, 700 * 1250, 1250)},
        // The first column ends first; the rest of the rows hold the second alone.
        MergedCase{"FirstColumnShorter",
                   {{QStringLiteral("a"), Steps(10, 0, 1250)}, {QStringLiteral("b"), Steps(600, 0, 1250, 3)}},
                   {QStringLiteral("a"), QStringLiteral("b")},
                   Steps(3, 10 * 1250, 1250)},
        // Times that do not meet: the second column between the first's rows and beyond them.
        MergedCase{"TimesBetween",
                   {{QStringLiteral("a"), Steps(500, 0, 1250, 5)}, {QStringLiteral("b"), Steps(400, 625, 2500)}},
                   {QStringLiteral("a"), QStringLiteral("b")},
                   Steps(4, 500 * 1250, 1250)},
        // The same times but one row missing from the second column in the middle.
        MergedCase{"OneRowMissing",
                   {{QStringLiteral("a"), Steps(300, 0, 1000)},
                    {QStringLiteral("b"),
                     [] {
                         // Drops b's row 150 (key 150000). The merge must show NaN there while the
                         // rows after it stay aligned.
                         auto rows = Steps(300, 0, 1000);
                         rows.erase(rows.begin() + 150);
                         return rows;
                     }()}},
                   {QStringLiteral("a"), QStringLiteral("b")},
                   {}},
        // Keys that meet only on the times shown: the second run counts from a later zero.
        MergedCase{"DifferentTimeZeros",
                   {{QStringLiteral("a"), Steps(400, 5000, 1000), 5000}, {QStringLiteral("b"), Steps(400, 0, 1000)}},
                   {QStringLiteral("a"), QStringLiteral("b")},
                   Steps(2, 405000, 1000)},
        // Rows before the trigger (negative times), an empty column, times and row numbers.
        MergedCase{"TimesRowNumbersAndAnEmptyColumn",
                   {{QStringLiteral("a"), Steps(280, 0, 1250, 2), 2500},
                    {QStringLiteral("b"), Steps(270, 0, 1250)},
                    {QStringLiteral("e"), {}}},
                   {QStringLiteral("timestamp@a"), QStringLiteral("count@b"), QStringLiteral("e"), QStringLiteral("a")},
                   Steps(3, 280 * 1250, 1250)},
        // The newest cells without a number, and a column without any.
        MergedCase{"EmptyCellsLast",
                   {{QStringLiteral("a"), Steps(9, 0, 1250, 8)}, {QStringLiteral("b"), Steps(9, 0, 1250, 1)}},
                   {QStringLiteral("a"), QStringLiteral("b")},
                   {}},
        // Times that go back: the merge takes the earliest of the columns' next rows.
        MergedCase{"TimesGoingBack",
                   {{QStringLiteral("a"), {{3000, 1}, {1000, 2}, {2000, 3}, {500, 4}}},
                    {QStringLiteral("b"), {{1000, 5}, {3000, 6}, {2000, 7}}}},
                   {QStringLiteral("b"), QStringLiteral("a")},
                   {{100, 8}}},
        // No rows at all.
        MergedCase{"Empty", {{QStringLiteral("a"), {}}}, {QStringLiteral("a"), QStringLiteral("b")}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
