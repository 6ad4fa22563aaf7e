// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The run journal: its blocks read back whole or not at all wherever the file was
// cut or spoilt, its writer keeps the order the program posted in, and the
// experiment comes back from it with every row, none twice.

#include "engine/columns/TColumnManager.h"
#include "engine/journal/TJournalFile.h"
#include "engine/journal/TJournalKeeper.h"
#include "engine/journal/TJournalRecovery.h"
#include "engine/journal/TRunJournal.h"
#include "engine/sensors/SensorSlots.h"
#include "engine/sensors/TDataPool.h"
#include "engine/workbook/TDataHandleThread.h"
#include "engine/workbook/TRunList.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <limits>
#include <random>

using namespace qlx;

namespace {

TDataItemNode row(int slot, std::uint32_t time, double value)
{
    // The sensor ID is fixed at 7; only the slot, time and value vary between rows.
    TDataItemNode node;
    node.SensorID = 7;
    node.Position = slot;
    node.Time = time;
    node.Value = value;
    return node;
}

// Holds the expected contents of a sample journal: the raw file bytes, where each block ends in
// them, and each block's kind and payload.
struct TSample {
    QByteArray bytes;
    // The end of each block in the file, in order.
    std::vector<qsizetype> ends;
    std::vector<TJournalBlock> blocks;
};

// A journal as the writer makes it: a picture, a slot map and rows of several sizes.
TSample sampleJournal()
{
    TSample s;
    // Every journal starts with the signature, and the first block begins right after it.
    s.bytes = QByteArray(journal::kSignature, journal::kSignatureBytes);
    // Each block is appended to the file, and its end offset and expected contents are recorded in
    // the same order.
    const auto add = [&s](TJournalBlockKind kind, const QByteArray& payload) {
        s.bytes += journal::EncodeBlock(kind, payload);
        s.ends.push_back(s.bytes.size());
        s.blocks.push_back({kind, payload});
    };
    add(TJournalBlockKind::Experiment, QByteArrayLiteral("<WorkBook><Property Name=\"x\"/></WorkBook>"));
    add(TJournalBlockKind::SlotColumns, journal::EncodeSlotColumns({{1, QStringLiteral("U")}, {2, "\u6e29\u5ea6"}}));
    // A rows block with zero rows is included, to show that an empty payload still forms a whole
    // block. Rows alternate between slots 1 and 2 and are 1250 time units apart.
    for (int n : {1, 3, 0, 64}) {
        std::vector<TDataItemNode> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back(row(1 + i % 2, std::uint32_t(1250 * i), i * 0.1 - 3.0));
        add(TJournalBlockKind::Rows, journal::EncodeRows(rows.data(), rows.size()));
    }
    // The sample holds seven blocks in all: the picture, the slot map, four rows blocks and this
    // time origin.
    add(TJournalBlockKind::TimeOrigin, journal::EncodeTimeOrigin(0xFEDCBA98u));
    return s;
}

void expectBlocks(const TJournalRead& read, const TSample& s, std::size_t whole)
{
    // Exactly `whole` blocks must be read back, each with the recorded kind and payload.
    ASSERT_EQ(read.Blocks.size(), whole);
    for (std::size_t i = 0; i < whole; ++i) {
        EXPECT_EQ(read.Blocks[i].Kind, s.blocks[i].Kind) << "block " << i;
        EXPECT_EQ(read.Blocks[i].Payload, s.blocks[i].Payload) << "block " << i;
    }
}

} // namespace

TEST(JournalFormat, AFileCutAtAnyByteGivesEveryWholeBlockBeforeTheCutAndNothingElse)
{
    const TSample s = sampleJournal();
    // Every prefix length, from 0 to the full file, is tried.
    for (qsizetype cut = 0; cut <= s.bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const TJournalRead read = journal::ReadBlocks(s.bytes.left(cut));
        std::size_t whole = 0;
        // The expected block count is the number of block ends at or before the cut. For example,
        // cutting one byte short of the first block's end gives zero blocks.
        while (whole < s.ends.size() && s.ends[whole] <= cut)
            ++whole;
        expectBlocks(read, s, whole);
        // The file counts as signed only once the whole signature is present.
        EXPECT_EQ(read.Signed, cut >= journal::kSignatureBytes);
        if (read.Signed) {
            // WholeBytes is the end of the last whole block, or the signature length if no block
            // is whole.
            EXPECT_EQ(read.WholeBytes, whole == 0 ? journal::kSignatureBytes : s.ends[whole - 1]);
        }
    }
}

TEST(JournalFormat, RowsAndSlotMapsComeBackBitForBit)
{
    // The values include -0.0, a subnormal, infinity and the largest time, to test the encoding at
    // its edges.
    std::vector<TDataItemNode> rows = {row(1, 0, 0.0), row(78, 0xFFFFFFFFu, -0.0), row(3, 17, 1e-310),
                                       row(6, 5, std::numeric_limits<double>::infinity()), row(2, 9, 123456.789)};
    std::vector<TDataItemNode> back;
    ASSERT_TRUE(journal::DecodeRows(journal::EncodeRows(rows.data(), rows.size()), back));
    ASSERT_EQ(back.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i].Position, rows[i].Position);
        EXPECT_EQ(back[i].Time, rows[i].Time);
        // The values are compared with memcmp because == treats -0.0 and 0.0 as equal and would
        // hide a lost sign.
        EXPECT_EQ(std::memcmp(&back[i].Value, &rows[i].Value, sizeof(double)), 0) << i;
    }
    const journal::TSlotColumns map = {{1, QStringLiteral("U")}, {12, QStringLiteral("\u52a0\u901f\u5ea6")}};
    journal::TSlotColumns mapBack;
    ASSERT_TRUE(journal::DecodeSlotColumns(journal::EncodeSlotColumns(map), mapBack));
    EXPECT_EQ(mapBack, map);
    // A slot map missing its last byte must fail to decode.
    EXPECT_FALSE(journal::DecodeSlotColumns(journal::EncodeSlotColumns(map).chopped(1), mapBack));
    std::uint32_t origin = 0;
    ASSERT_TRUE(journal::DecodeTimeOrigin(journal::EncodeTimeOrigin(0xFFFFFFFFu), origin));
    EXPECT_EQ(origin, 0xFFFFFFFFu);
    // A time origin missing its last byte must fail to decode.
    EXPECT_FALSE(journal::DecodeTimeOrigin(journal::EncodeTimeOrigin(7).chopped(1), origin));
}

// A spoilt byte ends the reading at the block that holds it: the blocks before it
// stand, nothing after it is believed.
struct TSpoilt {
    const char* name;
    std::size_t block;  // the block spoilt
    int offsetInBlock;  // the byte of it (negative: from the block's end)
    unsigned char flip; // xor
};

class JournalSpoilt : public testing::TestWithParam<TSpoilt> { };

TEST_P(JournalSpoilt, EndsTheReadingAtThatBlock)
{
    const TSample s = sampleJournal();
    const TSpoilt& c = GetParam();
    QByteArray bytes = s.bytes;
    // The first block starts after the signature; every later block starts at the previous block's
    // end.
    const qsizetype start = c.block == 0 ? journal::kSignatureBytes : s.ends[c.block - 1];
    // A negative offset counts back from the block's end, so -1 is its last byte.
    const qsizetype at = c.offsetInBlock >= 0 ? start + c.offsetInBlock : s.ends[c.block] + c.offsetInBlock;
    bytes[at] = char(static_cast<unsigned char>(bytes[at]) ^ c.flip);
    // The blocks before the spoilt one must all survive, and none from it onward may be read.
    expectBlocks(journal::ReadBlocks(bytes), s, c.block);
}

// Each case's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Bytes, JournalSpoilt,
                         testing::Values(TSpoilt{"length_grown", 2, 0, 0x01}, TSpoilt{"length_huge", 1, 3, 0x80},
                                         TSpoilt{"checksum", 0, 5, 0x10}, TSpoilt{"kind", 3, 8, 0x02},
                                         TSpoilt{"first_payload_byte", 0, 9, 0x20},
                                         TSpoilt{"last_payload_byte", 5, -1, 0x01},
                                         TSpoilt{"slot_map_name", 1, -2, 0x40}),
                         [](const testing::TestParamInfo<TSpoilt>& info) { return std::string(info.param.name); });

TEST(JournalFormat, AForeignFileHoldsNothing)
{
    // Data that does not start with the signature yields no blocks.
    EXPECT_TRUE(journal::ReadBlocks(QByteArrayLiteral("PK\x03\x04 not a journal at all")).Blocks.empty());
    EXPECT_FALSE(journal::ReadBlocks(QByteArray()).Signed);
}

TEST(JournalFormat, TheFolderFollowsTheStateHomeAndFallsBackToTheHomeFolder)
{
    const QByteArray old = qgetenv("XDG_STATE_HOME");
    // An absolute XDG_STATE_HOME is used directly, with "qlx" appended.
    qputenv("XDG_STATE_HOME", "/var/tmp/state");
    EXPECT_EQ(JournalFolder(), QStringLiteral("/var/tmp/state/qlx"));
    // A relative value is ignored, and the home folder's .local/state is used instead.
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(JournalFolder(), QDir::homePath() + QStringLiteral("/.local/state/qlx"));
    // The previous value is restored so later tests see the environment unchanged.
    qputenv("XDG_STATE_HOME", old);
}

// ---- the writer ---------------------------------------------------------------------

namespace {

TDataObject batchOf(std::vector<TDataItemNode> items)
{
    TDataObject batch;
    // Count is kept equal to the number of items.
    batch.Count = static_cast<std::int32_t>(items.size());
    batch.Items = std::move(items);
    return batch;
}

std::vector<TDataItemNode> rowsAfterLastPicture(const TJournalRead& read)
{
    std::vector<TDataItemNode> rows;
    for (const TJournalBlock& block : read.Blocks) {
        // A picture holds every row posted before it, so the rows collected so far are dropped at
        // each Experiment block.
        if (block.Kind == TJournalBlockKind::Experiment)
            rows.clear();
        else if (block.Kind == TJournalBlockKind::Rows)
            journal::DecodeRows(block.Payload, rows);
    }
    return rows;
}

} // namespace

TEST(RunJournal, WritesNothingBeforeThePictureAndKeepsTheSlotMapAcrossANewPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state/qlx/experiment.journal"));
    TRunJournal journal(path);
    // Slot maps and rows posted before any picture must not create the file.
    journal.PostSlotColumns({{1, QStringLiteral("U")}});
    journal.PostRows(batchOf({row(1, 0, 1.0)}));
    journal.Flush();
    EXPECT_FALSE(QFile::exists(path));

    journal.PostExperiment([] { return QByteArrayLiteral("<WorkBook/>"); });
    journal.PostRows(batchOf({row(1, 10, 2.0), row(1, 20, 3.0)}));
    journal.Flush();
    TJournalRead read = journal::ReadFile(path);
    // After the first picture, the slot map posted earlier is written right after it, followed by
    // the rows: three blocks.
    ASSERT_EQ(read.Blocks.size(), 3u);
    EXPECT_EQ(read.Blocks[0].Kind, TJournalBlockKind::Experiment);
    EXPECT_EQ(read.Blocks[1].Kind, TJournalBlockKind::SlotColumns);
    ASSERT_EQ(rowsAfterLastPicture(read).size(), 2u);
    // The file must not be readable by the group or by others.
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // A later picture holds everything before it: the file starts again from it.
    journal.PostExperiment([] { return QByteArrayLiteral("<WorkBook Name=\"2\"/>"); });
    journal.PostRows(batchOf({row(1, 30, 4.0)}));
    journal.Flush();
    read = journal::ReadFile(path);
    // The second picture rewrites the file, so it again holds three blocks: the new picture, the
    // slot map carried over, and the one row posted after it.
    ASSERT_EQ(read.Blocks.size(), 3u);
    EXPECT_EQ(read.Blocks[0].Payload, QByteArrayLiteral("<WorkBook Name=\"2\"/>"));
    journal::TSlotColumns map;
    ASSERT_TRUE(journal::DecodeSlotColumns(read.Blocks[1].Payload, map));
    EXPECT_EQ(map, (journal::TSlotColumns{{1, QStringLiteral("U")}}));
    const std::vector<TDataItemNode> rows = rowsAfterLastPicture(read);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Value, 4.0);

    // After Discard, the file is removed, and rows posted with no picture are not written.
    journal.Discard();
    journal.PostRows(batchOf({row(1, 40, 5.0)}));
    journal.Flush();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(RunJournal, APictureWrittenInPiecesReadsBackWholeAndAFailedOneLeavesTheJournalAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("experiment.journal"));
    TRunJournal journal(path);
    journal.PostSlotColumns({{2, QStringLiteral("U")}});
    // Pieces of every size up to a few hundred kilobytes, as a long recording's text
    // comes out of the writer.
    QByteArray whole;
    // Piece k holds k*k*200+1 bytes, so the largest is 39*39*200+1 = 304201 bytes. All forty
    // pieces together come to 4108040 bytes.
    journal.PostExperimentWriter([&whole](QIODevice& device) {
        for (int piece = 0; piece < 40; ++piece) {
            const QByteArray bytes(piece * piece * 200 + 1, char('a' + piece % 26));
            whole += bytes;
            if (device.write(bytes) != bytes.size())
                return false;
        }
        return true;
    });
    journal.PostRows(batchOf({row(2, 10, 2.0)}));
    journal.Flush();
    TJournalRead read = journal::ReadFile(path);
    ASSERT_EQ(read.Blocks.size(), 3u);
    EXPECT_EQ(read.Blocks[0].Kind, TJournalBlockKind::Experiment);
    EXPECT_EQ(read.Blocks[0].Payload, whole);
    EXPECT_EQ(read.Blocks[1].Kind, TJournalBlockKind::SlotColumns);
    EXPECT_EQ(rowsAfterLastPicture(read).size(), 1u);
    // WholeBytes equal to the file size shows that nothing partial trails the last block.
    EXPECT_EQ(read.WholeBytes, QFileInfo(path).size());

    // A picture that could not be made whole never takes the place of the last one.
    journal.PostExperimentWriter([](QIODevice& device) {
        device.write(QByteArrayLiteral("<WorkBook>"));
        return false;
    });
    journal.Flush();
    read = journal::ReadFile(path);
    ASSERT_FALSE(read.Blocks.empty());
    EXPECT_EQ(read.Blocks[0].Payload, whole);
    EXPECT_FALSE(journal.LastError().isEmpty());
}

TEST(RunJournal, WhatWasPostedIsInTheFileWhenTheWriterEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("experiment.journal"));
    {
        // No Flush is called: the journal's destruction at the end of this scope must write
        // everything posted, in the order it was posted.
        TRunJournal journal(path);
        journal.PostExperiment([] { return QByteArrayLiteral("<WorkBook/>"); });
        for (int i = 0; i < 500; ++i)
            journal.PostRows(batchOf({row(1, std::uint32_t(i), i)}));
    }
    const std::vector<TDataItemNode> rows = rowsAfterLastPicture(journal::ReadFile(path));
    ASSERT_EQ(rows.size(), 500u);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(rows[std::size_t(i)].Value, i);
}

// ---- the experiment through the journal ----------------------------------------------

namespace {

struct TJournaledWorkbook {
    TSensorIndicator slots;
    TDataPool pool;
    std::unique_ptr<TWorkBook> workbook;
    TColumnPtr u;
    TColumnPtr v;

    // Builds a workbook with a raw column U fed from slot 3 and a calculated column V = U*2.
    // Acquisition is off, so rows arrive only through Acquire.
    TJournaledWorkbook()
    {
        TWorkBookSetup setup;
        setup.Slots = &slots;
        setup.Pool = &pool;
        setup.DefaultAcquisition = false;
        workbook = std::make_unique<TWorkBook>(nullptr, std::move(setup));
        TColumnInfo info;
        info.Type = kColumnTypeRaw;
        info.Name = QStringLiteral("U");
        info.VarName = QStringLiteral("U");
        info.FormatStr = QStringLiteral("0.00");
        u = workbook->AddColumn(info, false);
        info.Type = kColumnTypeCalculated;
        info.Name = QStringLiteral("V");
        info.VarName = QStringLiteral("V");
        info.Formula = QStringLiteral("U*2");
        v = workbook->AddColumn(info, true);
        // Mapping U to slot 3 is what lets the rows Acquire creates for slot 3 reach U.
        workbook->Columns().MapSlot(u, 3);
    }
    // Rows as the acquisition hands them over, appended by the data thread's tick.
    void Acquire(std::uint32_t from, int count)
    {
        // Rows are 10 time units apart, with values rising by 0.5 from `from`. For example,
        // Acquire(100, 5) gives times 100 to 140 and values 100 to 102.
        for (int i = 0; i < count; ++i)
            pool.Add(row(3, from + std::uint32_t(i) * 10, from + i * 0.5));
        // The tick moves the pooled rows into the columns, and into the journal once one is set.
        workbook->DataThread().Tick();
    }
};

std::vector<std::pair<std::uint32_t, double>> rowsOf(const TColumnPtr& column)
{
    std::vector<std::pair<std::uint32_t, double>> rows;
    for (const TDataItem& item : column->ReadRows(0, true))
        rows.emplace_back(item.TimeKey, item.Value);
    return rows;
}

std::unique_ptr<TWorkBook> reopened(const QString& xml, TSensorIndicator& slots, TDataPool& pool)
{
    TWorkBookSetup setup;
    setup.Slots = &slots;
    setup.Pool = &pool;
    setup.DefaultAcquisition = false;
    auto workbook = std::make_unique<TWorkBook>(nullptr, std::move(setup));
    workbook->LoadFromFile(xml, true);
    return workbook;
}

} // namespace

TEST(JournalRecovery, TheExperimentComesBackWithEveryRowOnceAcrossPicturesTakenDuringTheRun)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("experiment.journal"));
    TJournaledWorkbook w;
    // Rows acquired before the keeper exists must reach the file through the first picture.
    w.Acquire(0, 4); // before any picture: the picture holds them
    std::vector<std::pair<std::uint32_t, double>> expectedU, expectedV;
    {
        TJournalKeeper keeper(path, [&w] { return w.workbook.get(); });
        // The first Check takes a picture even though nothing was marked modified; the workbook
        // already holds rows.
        keeper.Check();
        ASSERT_EQ(keeper.Pictures(), 1);
        w.Acquire(100, 5);
        // A change of the experiment during the run: a second picture, rows after it.
        w.workbook->MarkModified();
        w.workbook->Property().Name = QStringLiteral("changed");
        keeper.Check();
        // Nothing changed since: no third picture.
        keeper.Check();
        EXPECT_EQ(keeper.Pictures(), 2);
        w.Acquire(1000, 3);
        keeper.Journal().Flush();
        expectedU = rowsOf(w.u);
        expectedV = rowsOf(w.v);
        // The expected total of 12 rows is 4 before the first picture, 5 before the second and 3
        // after it. No row may appear twice, even though the second picture holds the first nine.
        ASSERT_EQ(expectedU.size(), 12u);
        ASSERT_EQ(expectedV.size(), 12u);
        // The program is killed here: the keeper never ends, the file stays as it is.
        const QString xml = dir.filePath(QStringLiteral("recovered.xml"));
        ASSERT_TRUE(WriteRecoveredExperiment(path, xml));
        TSensorIndicator slots;
        TDataPool pool;
        const std::unique_ptr<TWorkBook> back = reopened(xml, slots, pool);
        EXPECT_EQ(back->Property().Name, QStringLiteral("changed"));
        ASSERT_TRUE(back->FindColumn(QStringLiteral("U")));
        EXPECT_EQ(rowsOf(back->FindColumn(QStringLiteral("U"))), expectedU);
        EXPECT_EQ(rowsOf(back->FindColumn(QStringLiteral("V"))), expectedV);
        // w outlives the keeper declared in this block, so the data thread's journal is cleared
        // before the keeper is destroyed.
        w.workbook->DataThread().SetJournal(nullptr);
    }
}

TEST(JournalRecovery, TheJournalGoesOnceNothingIsUnsavedOrTheUserGivesTheExperimentUp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("experiment.journal"));
    TJournaledWorkbook w;
    TJournalKeeper keeper(path, [&w] { return w.workbook.get(); });
    // A modified workbook counts as unsaved, so Check must write the journal.
    w.workbook->MarkModified();
    keeper.Check();
    keeper.Journal().Flush();
    EXPECT_TRUE(QFile::exists(path));
    // Saved.
    w.workbook->ClearModified();
    // Once the workbook is marked saved, the next Check removes the file.
    keeper.Check();
    keeper.Journal().Flush();
    EXPECT_FALSE(QFile::exists(path));

    // Newly acquired rows make the workbook unsaved again, so the journal comes back.
    w.Acquire(0, 2);
    keeper.Check();
    keeper.Journal().Flush();
    EXPECT_TRUE(QFile::exists(path));
    // Giving up the experiment removes the journal even though it is unsaved.
    keeper.ExperimentGivenUp();
    keeper.Journal().Flush();
    EXPECT_FALSE(QFile::exists(path));
    w.workbook->DataThread().SetJournal(nullptr);
}

TEST(JournalRecovery, AJournalWithoutAPictureRecoversNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("experiment.journal"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    std::vector<TDataItemNode> rows = {row(1, 0, 1.0)};
    // This file holds a valid signature and one rows block but no picture, so there is nothing to
    // recover the experiment from.
    file.write(QByteArray(journal::kSignature, journal::kSignatureBytes) +
               journal::EncodeBlock(TJournalBlockKind::Rows, journal::EncodeRows(rows.data(), rows.size())));
    file.close();
    EXPECT_FALSE(WriteRecoveredExperiment(path, dir.filePath(QStringLiteral("x.xml"))));
}

// A run that kept the points before its trigger counts its times from a later key
// than its first row. Killed and recovered, it must show the times it showed live,
// wherever its time zero came in relation to its rows and to the journal's picture.
struct TZeroMoved {
    const char* name;
    bool zeroTakenAlone;    // the data thread took the time zero in a tick without rows
    bool pictureAfterFirst; // a picture of the experiment came after the first rows
};

class JournalRecoveryOfATriggeredRun : public testing::TestWithParam<TZeroMoved> { };

TEST_P(JournalRecoveryOfATriggeredRun, ComesBackWithTheTimesItShowedLive)
{
    const TZeroMoved& c = GetParam();
    // The first acquired row has time 0, so with this origin it shows as 0 - 2500 = -2500.
    constexpr std::uint32_t kOrigin = 2500;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("experiment.journal"));
    TJournaledWorkbook w;
    TJournalKeeper keeper(path, [&w] { return w.workbook.get(); });
    w.workbook->MarkModified();
    keeper.Check();
    ASSERT_EQ(keeper.Pictures(), 1);

    // The trigger came: the rows held before it open the run, before the time zero.
    w.pool.SetTimeOrigin(kOrigin);
    if (c.zeroTakenAlone)
        w.workbook->DataThread().Tick();
    w.Acquire(0, 4);
    if (c.pictureAfterFirst) {
        w.workbook->Property().Name = QStringLiteral("changed");
        w.workbook->MarkModified();
        keeper.Check();
        ASSERT_EQ(keeper.Pictures(), 2);
    }
    w.Acquire(1000, 3);
    keeper.Journal().Flush();
    EXPECT_EQ(w.u->TimeOrigin(), kOrigin);
    EXPECT_EQ(w.v->TimeOrigin(), kOrigin);
    // Rows are compared by their signed times, which are what is displayed, not by raw time keys.
    const auto shown = [](const TColumnPtr& column) {
        std::vector<std::pair<std::int64_t, double>> rows;
        for (const TDataItem& item : column->ReadRows(0, true))
            rows.emplace_back(column->SignedTime(item.TimeKey), item.Value);
        return rows;
    };
    const auto liveU = shown(w.u);
    const auto liveV = shown(w.v);
    // The 7 rows are 4 from the first Acquire and 3 from the second.
    ASSERT_EQ(liveU.size(), 7u);
    EXPECT_EQ(liveU.front().first, -2500);

    const QString xml = dir.filePath(QStringLiteral("recovered.xml"));
    ASSERT_TRUE(WriteRecoveredExperiment(path, xml));
    TSensorIndicator slots;
    TDataPool pool;
    const std::unique_ptr<TWorkBook> back = reopened(xml, slots, pool);
    const TColumnPtr u = back->FindColumn(QStringLiteral("U"));
    const TColumnPtr v = back->FindColumn(QStringLiteral("V"));
    ASSERT_TRUE(u && v);
    // The recovered columns must carry the same origin, so that the signed times below match the
    // live ones.
    EXPECT_EQ(u->TimeOrigin(), kOrigin);
    EXPECT_EQ(v->TimeOrigin(), kOrigin);
    EXPECT_EQ(shown(u), liveU);
    EXPECT_EQ(shown(v), liveV);
    w.workbook->DataThread().SetJournal(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, JournalRecoveryOfATriggeredRun,
                         testing::Values(TZeroMoved{"zero_with_its_rows", false, false},
                                         TZeroMoved{"zero_a_tick_ahead", true, false},
                                         TZeroMoved{"picture_after_the_zero", false, true}),
                         [](const testing::TestParamInfo<TZeroMoved>& info) { return std::string(info.param.name); });

// Kept runs are written into a picture straight from their columns: a recovered
// experiment has each kept run with its rows and the run recorded after them.
TEST(JournalRecovery, KeptRunsComeBackWithTheirRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("experiment.journal"));
    TJournaledWorkbook w;
    w.Acquire(0, 5);
    // KeepCurrentRun returns a negative value on failure; two runs are kept, with 5 and 3 rows.
    ASSERT_GE(w.workbook->KeepCurrentRun(), 0);
    w.Acquire(100, 3);
    ASSERT_GE(w.workbook->KeepCurrentRun(), 0);
    std::vector<std::vector<std::pair<std::uint32_t, double>>> kept;
    // Each kept run's copy of U is found under the name KeptName gives it.
    for (const TKeptRun& run : w.workbook->Runs().Items())
        kept.push_back(rowsOf(w.workbook->FindColumn(run.KeptName(QStringLiteral("U")))));
    ASSERT_EQ(kept.size(), 2u);
    ASSERT_EQ(kept[0].size(), 5u);
    ASSERT_EQ(kept[1].size(), 3u);

    // The keeper starts only after both runs are kept, so its picture alone must carry them.
    TJournalKeeper keeper(path, [&w] { return w.workbook.get(); });
    w.workbook->MarkModified();
    keeper.Check();
    w.Acquire(1000, 4);
    keeper.Journal().Flush();
    const QString xml = dir.filePath(QStringLiteral("recovered.xml"));
    ASSERT_TRUE(WriteRecoveredExperiment(path, xml));
    TSensorIndicator slots;
    TDataPool pool;
    const std::unique_ptr<TWorkBook> back = reopened(xml, slots, pool);
    ASSERT_EQ(back->Runs().Count(), 2);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const TKeptRun& run = back->Runs().Items()[i];
        EXPECT_EQ(rowsOf(back->FindColumn(run.KeptName(QStringLiteral("U")))), kept[i]) << run.Name.toStdString();
    }
    // After the runs are kept, the current U holds only the 4 rows acquired after the picture.
    EXPECT_EQ(rowsOf(back->FindColumn(QStringLiteral("U"))).size(), 4u);
    w.workbook->DataThread().SetJournal(nullptr);
}
