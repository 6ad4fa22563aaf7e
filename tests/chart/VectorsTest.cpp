// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/math/RtParallel.h"
#include "chart/math/TRtIndexer.h"
#include "chart/math/TRtLiveVector.h"
#include "chart/math/TRtPlainVectors.h"
#include "chart/math/TRtRealVector.h"
#include "chart/math/TRtValueEnvelope.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace qlx;

namespace {

// Reads Count() entries one by one through GetValue into a std::vector, so a whole vector can be
// compared in one EXPECT_EQ and printed on failure. It works on any TRtCustomRealVector, including
// live vectors and indexers.
std::vector<double> values(const TRtCustomRealVector& v)
{
    std::vector<double> out;
    for (int i = 0; i < v.Count(); ++i)
        out.push_back(v.GetValue(i));
    return out;
}

// Appends the items in order through the vector's own Add, so a live vector records and marks each
// one as it would in use.
template <typename Vector>
void fill(Vector& v, std::initializer_list<double> items)
{
    for (const double x : items)
        v.Add(x);
}

// Records what a vector tells it, as text lines in call order.
class RecordingUndo : public IRtUndoRecorder {
public:
    // The flag that log consults. Tests also set `enabled` directly to check that vector code
    // leaves it as they set it.
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool e) override { enabled = e; }
    void RecordComponent(QObject* c) override { log(QStringLiteral("component ") + c->objectName()); }
    // The "old" value is read from the vector when the call happens. So a logged "old 2" proves
    // the vector records before it writes.
    void RecordValue(TRtLiveVector* v, int i) override
    {
        log(QStringLiteral("value %1 old %2").arg(i).arg(v->GetValue(i)));
    }
    void RecordInsert(TRtLiveVector*, int i) override { log(QStringLiteral("insert %1").arg(i)); }
    void RecordVector(TRtLiveVector* v) override { log(QStringLiteral("vector count %1").arg(v->Count())); }
    // Group markers go straight into lines and skip log, so they appear even while the recorder is
    // disabled.
    void BeginGroup() override { lines << QStringLiteral("begin"); }
    void EndGroup() override { lines << QStringLiteral("end"); }

    void log(const QString& line)
    {
        // A disabled recorder writes nothing, as the real one does.
        if (enabled)
            lines << line;
    }
    // Starts enabled. lines keeps every entry in call order, and the tests compare the whole list.
    bool enabled = true;
    QStringList lines;
};

// Writes "name full", "name appended" or "name weight" into a list shared by several users, so one
// list shows the order in which a vector told each of them.
class RecordingSeries : public QObject, public IRtVectorUser {
public:
    explicit RecordingSeries(const QString& name, QStringList* sink)
        : m_sink(sink)
    {
        setObjectName(name);
    }
    void MarkSeriesChanged(bool full) override
    {
        *m_sink << objectName() + (full ? QStringLiteral(" full") : QStringLiteral(" appended"));
    }
    void WeightChanged() override { *m_sink << objectName() + QStringLiteral(" weight"); }

private:
    // Not owned. The list must outlive this series.
    QStringList* m_sink;
};

} // namespace

// Both capacity and increment start at 50. Capacity grows when Count reaches it, not when Count
// passes it: after 49 adds it is still 50, the 50th add makes it 100, and the 100th makes it 150.
TEST(RealVector, GrowsByItsIncrement)
{
    TRtRealVector v;
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(v.Capacity(), 50);
    EXPECT_EQ(v.Increment(), 50);
    for (int i = 1; i <= 150; ++i) {
        v.Add(i);
        if (i == 49) {
            EXPECT_EQ(v.Capacity(), 50);
        } else if (i == 50) {
            EXPECT_EQ(v.Capacity(), 100);
        } else if (i == 100) {
            EXPECT_EQ(v.Capacity(), 150);
        }
    }
    EXPECT_EQ(v.Count(), 150);
    EXPECT_EQ(v.GetValue(149), 150.0);
}

// Writing at index 10 of an empty vector sets Count to 11 and zeroes slots 0 to 9.
TEST(RealVector, SetValueBeyondCountFillsWithZeros)
{
    TRtRealVector v;
    v.SetValue(10, 7.5);
    EXPECT_EQ(v.Count(), 11);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(v.GetValue(i), 0.0);
    EXPECT_EQ(v.GetValue(10), 7.5);

    // SetCount never lowers Count; Clear keeps the array, so old values reappear.
    v.SetCount(3);
    EXPECT_EQ(v.Count(), 11);
    v.Clear();
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(v.Capacity(), 50);
    // After Clear, Count is 0 and capacity is back to 50. Writing at 10 again makes Count 11, and
    // only slot 10 is checked.
    v.SetValue(10, 1.0);
    EXPECT_EQ(v.GetValue(10), 1.0);
}

// Runs each case on a plain vector and on a live vector. Deleting at or beyond Count does nothing
// on the plain vector. Inserting is done only below Count, so inserting at Count or into an empty
// vector leaves it unchanged.
TEST(RealVector, DeleteAndInsert)
{
    struct Case {
        const char* what;
        std::vector<double> before;
        bool insert;
        int index;
        std::vector<double> after;
    };
    const Case cases[] = {
        {"delete first", {1, 2, 3}, false, 0, {2, 3}},
        {"delete middle", {1, 2, 3}, false, 1, {1, 3}},
        {"delete last", {1, 2, 3}, false, 2, {1, 2}},
        {"delete at Count", {1, 2, 3}, false, 3, {1, 2, 3}},
        {"delete beyond", {1, 2, 3}, false, 7, {1, 2, 3}},
        {"insert first", {1, 2}, true, 0, {9, 1, 2}},
        {"insert middle", {1, 2}, true, 1, {1, 9, 2}},
        {"insert at Count", {1, 2}, true, 2, {1, 2}},
        {"insert into empty", {}, true, 0, {}},
    };
    for (const Case& c : cases) {
        for (const bool live : {false, true}) {
            // Both kinds are driven through a TRtRealVector pointer, so the live vector's own
            // Delete and Insert are what the base-class calls reach.
            std::unique_ptr<TRtRealVector> v(live ? new TRtLiveVector : new TRtRealVector);
            for (const double x : c.before)
                v->Add(x);
            if (c.insert)
                v->Insert(c.index, 9);
            else
                v->Delete(c.index);
            std::vector<double> expected = c.after;
            // A live vector removes its last value on Delete(Count).
            if (live && !c.insert && c.index == static_cast<int>(c.before.size()))
                expected = {1, 2};
            EXPECT_EQ(values(*v), expected) << c.what << (live ? " (live)" : "");
        }
    }
}

// SetIncrement refuses values below 50: 20 is ignored, while 50, 80 and 51 are kept. SetCapacity
// refuses anything not above Count: with 4 values, 3 and 4 are ignored. 10 is taken even though it
// is below the earlier 50, and the values survive.
TEST(RealVector, CapacityAndIncrementSetters)
{
    TRtRealVector v;
    v.SetIncrement(50);
    EXPECT_EQ(v.Increment(), 50);
    v.SetIncrement(20);
    EXPECT_EQ(v.Increment(), 50);
    v.SetIncrement(80);
    EXPECT_EQ(v.Increment(), 80);
    v.SetIncrement(51);
    EXPECT_EQ(v.Increment(), 51);

    fill(v, {1, 2, 3, 4});
    v.SetCapacity(3);
    EXPECT_EQ(v.Capacity(), 50);
    v.SetCapacity(4);
    EXPECT_EQ(v.Capacity(), 50);
    v.SetCapacity(10);
    EXPECT_EQ(v.Capacity(), 10);
    EXPECT_EQ(values(v), (std::vector<double>{1, 2, 3, 4}));
    // Writing at 10 sets Count to 11, and the new capacity is Count plus the increment: 11 + 51 =
    // 62.
    v.SetValue(10, 5);
    EXPECT_EQ(v.Capacity(), 11 + 51);
}

// The message has the form "i=<index> index out of range". The index -1, the index 2 (equal to
// Count) and the index 100 all throw. Writing at -1 throws too, while writing beyond Count grows
// the vector.
TEST(RealVector, ReadingOutsideTheValuesIsARangeError)
{
    TRtRealVector v;
    fill(v, {1, 2});
    for (const int i : {-1, 2, 100}) {
        try {
            v.GetValue(i);
            FAIL() << "no error for " << i;
        } catch (const ERangeError& e) {
            EXPECT_EQ(std::string(e.what()), "i=" + std::to_string(i) + " index out of range");
        }
    }
    EXPECT_THROW(v.SetValue(-1, 0), ERangeError);
}

// On an empty vector the result is false and lo and hi keep their values. With one value the
// result is still false, but lo and hi are both set to that value. With {3, 1, 4} the result is
// true, with lo 1 and hi 4.
TEST(RealVector, MinMax)
{
    TRtRealVector v;
    double lo = -99, hi = 99;
    EXPECT_FALSE(VectorMinMax(v, lo, hi));
    EXPECT_EQ(lo, -99);
    EXPECT_EQ(hi, 99);
    v.Add(5);
    EXPECT_FALSE(VectorMinMax(v, lo, hi));
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 5);
    v.Clear();
    fill(v, {3, 1, 4});
    EXPECT_TRUE(VectorMinMax(v, lo, hi));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 4);
}

// The values property exists only once SetPersistentValues(true) is called. Reading it into a
// fresh vector gives back the same values in the same order.
TEST(RealVector, ValuesPropertyOnlyWhenPersistent)
{
    TRtRealVector v;
    fill(v, {1.5, 2.5});
    EXPECT_FALSE(v.PersistentValues());
    EXPECT_FALSE(v.HasValuesProperty());
    v.SetPersistentValues(true);
    ASSERT_TRUE(v.HasValuesProperty());
    TRtRealVector copy;
    copy.ReadValuesProperty(v.ValuesProperty());
    EXPECT_EQ(values(copy), (std::vector<double>{1.5, 2.5}));
}

// An indexer yields the index itself, not the indexed vector's data. With seven values 0, 10, ...,
// 60, index 3 gives 3.0 and the min and max are 0 and 6. With no vector it has Count 0, yet
// GetValue(3) gives 0 instead of throwing.
TEST(Indexer, CountsAndIndexesItsVector)
{
    TRtIndexer indexer;
    EXPECT_EQ(indexer.Count(), 0);
    EXPECT_EQ(indexer.GetValue(3), 0.0);
    // The test creates this vector with new and deletes it itself, while the indexer is still
    // alive.
    auto* seven = new TRtRealVector;
    for (int i = 0; i < 7; ++i)
        seven->Add(10.0 * i);
    indexer.SetIndexedVector(seven);
    EXPECT_EQ(indexer.Count(), 7);
    EXPECT_EQ(indexer.GetValue(3), 3.0);
    double lo = 0, hi = 0;
    EXPECT_TRUE(VectorMinMax(indexer, lo, hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 6);
    try {
        indexer.SetValue(0, 1);
        FAIL() << "no error";
    } catch (const ERtVectorError& e) {
        EXPECT_STREQ(e.what(), "TRtIndexer is not supposed to set values!");
    }
    // The reference goes when the indexed vector is destroyed.
    delete seven;
    EXPECT_EQ(indexer.IndexedVector(), nullptr);
    EXPECT_EQ(indexer.Count(), 0);
}

// The vector holds {1, 2, 3} before the recorder is attached, so those three Adds leave no record.
// marks is declared before the two series, so it already exists when they take its address.
class LiveVectorTest : public ::testing::Test {
protected:
    LiveVectorTest()
        : xy(QStringLiteral("xy"), &marks)
        , weighted(QStringLiteral("w"), &marks)
    {
        vector.setObjectName(QStringLiteral("vec"));
        fill(vector, {1, 2, 3});
        vector.SetUndoStack(&undo);
        vector.AddSeriesUser(&xy);
        // Adding the same user twice must leave one entry; the tests below would see "xy full"
        // twice otherwise.
        vector.AddSeriesUser(&xy); // bound as X and Y: one entry
        vector.AddWeightUser(&weighted);
    }
    TRtLiveVector vector;
    RecordingUndo undo;
    QStringList marks;
    RecordingSeries xy;
    RecordingSeries weighted;
};

// A write inside Count gives one value record with the old value 2. The series user is told "full"
// before the weight user hears "weight", and xy is told once despite being added twice.
TEST_F(LiveVectorTest, ChangingAValueRecordsItAndMarksFull)
{
    vector.SetValue(1, 20);
    EXPECT_EQ(undo.lines, QStringList{QStringLiteral("value 1 old 2")});
    EXPECT_EQ(marks, (QStringList{QStringLiteral("xy full"), QStringLiteral("w weight")}));
}

// A write past Count records the whole vector with its count before growth (3), and marks the
// series "appended". Count becomes 6.
TEST_F(LiveVectorTest, GrowingRecordsTheWholeVectorAndMarksAppended)
{
    vector.SetValue(5, 6);
    EXPECT_EQ(undo.lines, QStringList{QStringLiteral("vector count 3")});
    EXPECT_EQ(marks, (QStringList{QStringLiteral("xy appended"), QStringLiteral("w weight")}));
    EXPECT_EQ(vector.Count(), 6);
}

// Add on a vector of 3 is recorded as a change of slot 3 whose old value is 0. The series is
// marked "full", not "appended" as a SetValue past Count is.
TEST_F(LiveVectorTest, AddArrivesAsAChangeOfAnExistingSlot)
{
    vector.Add(4);
    EXPECT_EQ(undo.lines, QStringList{QStringLiteral("value 3 old 0")});
    EXPECT_EQ(marks.first(), QStringLiteral("xy full"));
}

// The probe reads Count inside MarkSeriesChanged. Seeing 3 proves that users are told before the
// values go, and the recorder also logs the vector at count 3.
TEST_F(LiveVectorTest, ClearMarksBeforeCountDrops)
{
    int countSeen = -1;
    struct Probe : IRtVectorUser {
        TRtLiveVector* v;
        int* seen;
        void MarkSeriesChanged(bool) override { *seen = v->Count(); }
        void WeightChanged() override { }
    } probe;
    probe.v = &vector;
    probe.seen = &countSeen;
    vector.AddSeriesUser(&probe);
    vector.Clear();
    EXPECT_EQ(countSeen, 3);
    EXPECT_EQ(vector.Count(), 0);
    EXPECT_EQ(undo.lines, QStringList{QStringLiteral("vector count 3")});
}

TEST_F(LiveVectorTest, DeleteRecordsAndMarksUnlessBeyondCount)
{
    // Index 4 lies beyond Count 3, so nothing is recorded or marked. Delete(3) then removes the
    // last value, and Delete(0) removes the first. Each of these two records the whole vector
    // (counts 3 and 2) and marks xy full.
    vector.Delete(4);
    EXPECT_TRUE(undo.lines.isEmpty());
    EXPECT_TRUE(marks.isEmpty());
    vector.Delete(3);
    EXPECT_EQ(values(vector), (std::vector<double>{1, 2}));
    vector.Delete(0);
    EXPECT_EQ(values(vector), (std::vector<double>{2}));
    EXPECT_EQ(undo.lines, (QStringList{QStringLiteral("vector count 3"), QStringLiteral("vector count 2")}));
    EXPECT_EQ(marks.count(QStringLiteral("xy full")), 2);
    // An empty vector has no last value: Count stays 0.
    vector.Delete(1);
    // Delete(1) on {2} hits Count and empties the vector. The deletes after that on the empty
    // vector keep Count at 0.
    vector.Delete(0);
    EXPECT_EQ(vector.Count(), 0);
    vector.Delete(0);
    EXPECT_EQ(vector.Count(), 0);
}

// An insert leaves one "insert" record and no value records for the shifted slots. The recorder's
// enabled flag is the same afterwards as before, whether it was true or false.
TEST_F(LiveVectorTest, InsertWritesOneRecordAndRestoresTheRecorder)
{
    vector.Insert(1, 9);
    EXPECT_EQ(values(vector), (std::vector<double>{1, 9, 2, 3}));
    EXPECT_EQ(undo.lines, QStringList{QStringLiteral("insert 1")});
    EXPECT_EQ(marks, (QStringList{QStringLiteral("xy full"), QStringLiteral("w weight")}));
    EXPECT_TRUE(undo.enabled);

    undo.enabled = false;
    vector.Insert(0, 8);
    EXPECT_FALSE(undo.enabled);
    undo.lines.clear();
    // An insert at Count changes nothing, so it records nothing.
    vector.Insert(vector.Count(), 1);
    EXPECT_TRUE(undo.lines.isEmpty());
}

// After removal, neither user is told about later writes.
TEST_F(LiveVectorTest, UnboundSeriesAreNoLongerMarked)
{
    vector.RemoveSeriesUser(&xy);
    vector.RemoveWeightUser(&weighted);
    vector.SetValue(0, 5);
    EXPECT_TRUE(marks.isEmpty());
}

// With no recorder set, marking still happens. Add on an empty vector marks "full", and a write at
// 3 with Count 1 marks "appended".
TEST(LiveVector, WithoutRecorderStillMarks)
{
    QStringList marks;
    RecordingSeries s(QStringLiteral("s"), &marks);
    TRtLiveVector v;
    v.AddSeriesUser(&s);
    v.Add(1);
    v.SetValue(3, 2);
    EXPECT_EQ(marks, (QStringList{QStringLiteral("s full"), QStringLiteral("s appended")}));
}

// Deleting a vector that has an owner and a recorder wraps the records in one begin/end group. The
// group holds the whole vector first, then each series user as a component, then the vector
// itself.
TEST(LiveVector, DestroyingAnOwnedVectorRecordsItAndItsSeriesAsOneGroup)
{
    QObject owner;
    RecordingUndo undo;
    QStringList marks;
    RecordingSeries series(QStringLiteral("series1"), &marks);
    auto* v = new TRtLiveVector(&owner);
    v->setObjectName(QStringLiteral("vec"));
    v->Add(1);
    v->SetUndoStack(&undo);
    v->AddSeriesUser(&series);
    delete v;
    EXPECT_EQ(undo.lines, (QStringList{QStringLiteral("begin"), QStringLiteral("vector count 1"),
                                       QStringLiteral("component series1"), QStringLiteral("component vec"),
                                       QStringLiteral("end")}));
}

// Once the recorder is destroyed, the vector's UndoStack becomes null and later writes go on
// without it.
TEST(LiveVector, DropsTheRecorderWhenItIsDestroyed)
{
    TRtLiveVector v;
    auto* undo = new RecordingUndo;
    v.SetUndoStack(undo);
    delete undo;
    EXPECT_EQ(v.UndoStack(), nullptr);
    v.Add(1);
    EXPECT_EQ(v.Count(), 1);
}

// An integer vector starts with capacity 50. Step 0 falls back to 50, and so does a negative
// capacity. Add returns the new Count. As with real vectors, the 50th add grows the capacity to
// 100. Writing at 50 and 52 makes Count 53.
TEST(PlainArrays, GrowInStepsAndCheckReads)
{
    TRtIntegerVector ints;
    EXPECT_EQ(ints.Capacity(), 50);
    EXPECT_EQ(TRtIntegerVector(0).Step(), 50);
    EXPECT_EQ(TRtIntegerVector(-3).Capacity(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ints.Add(i), i + 1);
    EXPECT_EQ(ints.Capacity(), 100);
    EXPECT_EQ(ints.Get(49), 49);
    EXPECT_THROW(ints.Get(50), ERangeError);
    ints.SetValue(50, 7);
    ints.SetValue(52, 8);
    EXPECT_EQ(ints.Count(), 53);
    // A write far beyond Count still gets room.
    ints.SetValue(500, 9);
    EXPECT_EQ(ints.Get(500), 9);
    EXPECT_GE(ints.Capacity(), 501);
    // Clear resets Count but keeps the grown capacity.
    ints.Clear();
    EXPECT_EQ(ints.Count(), 0);
    EXPECT_GE(ints.Capacity(), 501);

    // For a point vector, SetCount(4) from Count 1 sets both Count and capacity to 4, down from
    // the 10 it was built with. Reading at 4, which equals Count, throws.
    TRtPointVector points(10);
    EXPECT_EQ(points.Capacity(), 10);
    points.Add(QPoint(1, 2));
    EXPECT_EQ(points.Items()[0], QPoint(1, 2));
    points.SetCount(4);
    EXPECT_EQ(points.Count(), 4);
    EXPECT_EQ(points.Capacity(), 4);
    try {
        points.Get(4);
        FAIL() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), "i=4 index out of range");
    }
}

namespace {

// The extent of v[first..last] read value by value.
TRtExtent ScannedExtent(const TRtCustomRealVector& v, int first, int last)
{
    TRtExtent e;
    // An empty range (first > last) gives a default-built extent.
    for (int i = first; i <= last; ++i)
        e.Take(v.GetValue(i), i);
    return e;
}

// Precondition: v is not empty. rng() % Count would divide by zero otherwise. Valid() must cover
// every value before any query is made.
void ExpectEnvelopeMatches(TRtRealVector& v, std::mt19937& rng, int queries)
{
    const TRtValueEnvelope& envelope = v.Envelope();
    ASSERT_EQ(envelope.Valid(), v.Count());
    for (int q = 0; q < queries; ++q) {
        int a = static_cast<int>(rng() % v.Count());
        // Every third query spans up to 70000 values and the others up to 300, both clamped to the
        // last index. For example, with Count 1000, a 900 and a span of 250, b = min(999, 1150) =
        // 999.
        int b = static_cast<int>(rng() % std::min(v.Count(), q % 3 == 0 ? 70000 : 300));
        b = std::min(v.Count() - 1, a + b);
        const TRtExtent want = ScannedExtent(v, a, b);
        const TRtExtent got = envelope.Extent(v.StoredValues(), a, b);
        // Indexes are compared even for runs of NaN only, where the extent stays empty. Values are
        // compared only when the scan found some.
        ASSERT_EQ(got.MinIndex, want.MinIndex) << a << ".." << b;
        ASSERT_EQ(got.MaxIndex, want.MaxIndex) << a << ".." << b;
        if (!want.Empty()) {
            ASSERT_EQ(got.Min, want.Min);
            ASSERT_EQ(got.Max, want.Max);
            // The value found first, -0 and +0 told apart.
            ASSERT_EQ(std::signbit(got.Min), std::signbit(want.Min)) << a << ".." << b;
            ASSERT_EQ(std::signbit(got.Max), std::signbit(want.Max)) << a << ".." << b;
        }
    }
}

} // namespace

// A line that grows a value at a time (as a run records) past the size where the
// summary needs another level: the whole line and any part of it still read as a scan.
TEST(RealVector, EnvelopesOfAGrowingLineHoldAsItGainsLevels)
{
    std::mt19937 rng(5);
    TRtRealVector v;
    // Sizes read at: up to, at and past 16, 256, 4096 and 65536 values.
    const int sizes[] = {1, 15, 16, 17, 255, 256, 257, 300, 4095, 4096, 4097, 5000, 65535, 65536, 65537, 70001};
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        // Values are whole numbers in [-10000, 10000] plus Count × 1e-6, so two values at
        // different indexes almost never tie.
        while (v.Count() < size)
            v.Add(static_cast<double>(static_cast<int>(rng() % 20001) - 10000) + v.Count() * 1e-6);
        // The newest value the lowest, then the highest of all.
        v.SetValue(size - 1, -20000.0 - size);
        ExpectEnvelopeMatches(v, rng, 200);
        const TRtExtent all = v.Envelope().Extent(v.StoredValues(), 0, size - 1);
        const TRtExtent want = ScannedExtent(v, 0, size - 1);
        // The newest value is the lowest, so the whole-line extent must put its minimum at the
        // last index.
        EXPECT_EQ(all.MinIndex, size - 1);
        EXPECT_EQ(all.MaxIndex, want.MaxIndex);
        // The same slot is overwritten with the highest value, so the envelope must follow the
        // rewrite: the maximum moves there, and the minimum is taken from a fresh scan.
        v.SetValue(size - 1, 20000.0 + size);
        const TRtExtent later = v.Envelope().Extent(v.StoredValues(), 0, size - 1);
        EXPECT_EQ(later.MaxIndex, size - 1);
        EXPECT_EQ(later.MinIndex, ScannedExtent(v, 0, size - 1).MinIndex);
    }
}

// The envelopes answer every run as a scan of its values does (NaN left out,
// ties to the first index, infinities kept), also after values are changed,
// inserted, deleted, cleared and written again, and after the array is cut.
TEST(RealVector, EnvelopesFollowEveryWrite)
{
    std::mt19937 rng(17);
    TRtRealVector v;
    // Each of NaN, +inf and -inf comes with chance 1/40. Otherwise the value is a whole number in
    // [-100, 99], so ties are frequent.
    auto value = [&] {
        switch (rng() % 40) {
        case 0:
            return std::nan("");
        case 1:
            return std::numeric_limits<double>::infinity();
        case 2:
            return -std::numeric_limits<double>::infinity();
        default:
            return static_cast<double>(static_cast<int>(rng() % 200) - 100);
        }
    };
    // Each value is written at Count, so the vector grows one value at a time.
    for (int i = 0; i < 150000; ++i)
        v.SetValue(v.Count(), value());
    // A run of NaN only, and one of +inf only, longer than a level-1 block.
    for (int i = 1000; i < 1600; ++i)
        v.SetValue(i, std::nan(""));
    for (int i = 3000; i < 3600; ++i)
        v.SetValue(i, std::numeric_limits<double>::infinity());
    ExpectEnvelopeMatches(v, rng, 3000);

    for (int k = 0; k < 50; ++k)
        v.SetValue(static_cast<int>(rng() % v.Count()), value());
    ExpectEnvelopeMatches(v, rng, 1000);
    for (int k = 0; k < 20; ++k)
        v.SetValue(v.Count(), 1e6 + k);
    ExpectEnvelopeMatches(v, rng, 1000);
    // Insert and Delete shift every later value by one slot, so every summary past index 777 has
    // to follow.
    v.Insert(777, -1e6);
    v.Delete(40000);
    ExpectEnvelopeMatches(v, rng, 1000);
    v.Clear();
    for (int i = 0; i < 5000; ++i)
        v.SetValue(v.Count(), 0.5);
    v.SetValue(9000, 2.0); // the slots between keep what the array held
    ExpectEnvelopeMatches(v, rng, 1000);
    v.Clear();
    // Capacity 10 is taken because Count is 0. The write at 40 then makes Count 41, and the
    // envelope must cover all 41 slots.
    v.SetCapacity(10);
    v.SetValue(40, 3.0);
    ExpectEnvelopeMatches(v, rng, 200);
}

// A long column is summed up in pieces on the mapping threads: the envelopes
// answer as a scan does on any number of threads, with signed zeros (equal,
// the first kept), NaN and infinities among the values.
class EnvelopeThreads : public testing::TestWithParam<int> { };

TEST_P(EnvelopeThreads, AnswerAsAScanDoes)
{
    // The current thread count is saved here and restored at the end of the test.
    const int threads = RtMappingThreads();
    RtSetMappingThreads(GetParam());
    std::mt19937 rng(23);
    TRtRealVector v;
    for (int i = 0; i < 600000; ++i) {
        // Values are multiples of 0.25 in [-8, 7.75], with about 1 in 50 each being NaN, -0, +0 or
        // an infinity of random sign.
        double value = static_cast<double>(static_cast<int>(rng() % 64) - 32) / 4;
        switch (rng() % 50) {
        case 0:
            value = std::nan("");
            break;
        case 1:
            value = -0.0;
            break;
        case 2:
            value = 0.0;
            break;
        case 3:
            value = (rng() % 2 ? 1 : -1) * std::numeric_limits<double>::infinity();
            break;
        default:
            break;
        }
        v.SetValue(i, value);
    }
    ExpectEnvelopeMatches(v, rng, 3000);
    // Written again from the middle on: only that part is summed up anew.
    for (int i = 300001; i < 600000; i += 3)
        v.SetValue(i, -0.0);
    ExpectEnvelopeMatches(v, rng, 2000);
    RtSetMappingThreads(threads);
}

// The same test runs with 1, 2, 3 and 8 mapping threads.
INSTANTIATE_TEST_SUITE_P(Threads, EnvelopeThreads, testing::Values(1, 2, 3, 8));
