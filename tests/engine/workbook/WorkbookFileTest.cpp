// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The workbook file: every section saved with data or as a template and read back.

#include "WorkbookTestSupport.h"

#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TWorkProgress.h"
#include "engine/sensors/TDataPool.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TColumnsSection.h"
#include "engine/workbook/TSensorList.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "engine/workbook/TWorkbookReport.h"
#include "engine/workbook/uWorkBookScratch.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace qlx;
using namespace qlxtest;

namespace {

// The element `path` ("a/b/c") under the root, or null.
const TXmlElement* find(const TXML& xml, const QString& path)
{
    // The first path segment is looked up under the root, not matched against it. A missing
    // element at any step leaves null for all later steps.
    const TXmlElement* e = xml.Root();
    for (const QString& name : path.split('/'))
        e = e ? e->FindChild(name) : nullptr;
    return e;
}

// The tree is written to bytes and parsed again, so tests see what a reader of the file would get
// rather than the tree that was just built.
TXML saved(TWorkBook& workbook, bool withData)
{
    TXML xml("WorkBook");
    workbook.SaveToXml(xml, withData);
    TXML reread("WorkBook");
    reread.LoadFromData(xml.SaveToData());
    return reread;
}

// The member order constructs the globals scope before the workbook and destroys it after.
class WorkbookFileTest : public ::testing::Test {
protected:
    TGlobalsScope scope;
    std::unique_ptr<TWorkBook> workbook = MakeWorkBook(nullptr, nullptr);
};

} // namespace

TEST_F(WorkbookFileTest, RowsAreSavedWithDataOnlyAndATemplateHasRunZero)
{
    // The last argument is the collect order, written as collectorder "3" when data is saved and
    // as "0" in a template.
    AddColumn(*workbook, "a", {{0, 1.5}, {100, 2.5}, {200, 3.5}}, "RAW", 3);
    TXML withData = saved(*workbook, true);
    const TXmlElement* data = find(withData, "columns/column/data");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->ChildCount(), 3);
    EXPECT_EQ(data->Child(1)->FindChild("key")->Text(), "100");
    EXPECT_EQ(data->Child(1)->FindChild("value")->Text(), "2.5");
    EXPECT_EQ(find(withData, "columns/column/collectorder")->Text(), "3");

    TXML tmpl = saved(*workbook, false);
    EXPECT_EQ(find(tmpl, "columns/column/data"), nullptr);
    EXPECT_EQ(find(tmpl, "columns/column/collectorder")->Text(), "0");
}

TEST_F(WorkbookFileTest, SectionsAreWrittenInOrderWithLowerCaseNames)
{
    // Both managers are created first so that the section list can be checked with their sections
    // included.
    App().GdmManager = std::make_unique<TGDMManager>();
    App().ZdManager = std::make_unique<TZDManager>();
    TXML xml = saved(*workbook, true);
    QStringList names;
    for (int i = 0; i < xml.Root()->ChildCount(); ++i)
        names << xml.Root()->Child(i)->Name();
    // The root and section names come out in lower case even though the TXML was created with
    // "WorkBook".
    EXPECT_EQ(xml.Root()->Name(), "workbook");
    EXPECT_EQ(names, QStringList({"property", "sensorlist", "columns", "layouts", "views", "report", "help",
                                  "gdmmanage", "zdmanager"}));
}

TEST_F(WorkbookFileTest, EverySectionComesBack)
{
    TWorkbookProperty& p = workbook->Property();
    p.Version = "1.0";
    p.Name = "实验一";
    p.Author = "XXX";
    // XML-special characters and a CRLF must come back unchanged.
    p.Description = "a & b <c>\r\nline2";
    p.Frequency = 6;
    p.GatherType = 1;
    p.GatherIndex = 4;
    p.CreateTime = "2024-05-01 10:00:00";
    p.Guide = QStringList{"one", "two", "three"};
    workbook->Sensors().Add(TBaseSensor{2, 12, 1.5, -2.0, "U1", "V", "电压"});
    workbook->Report().Type = "RTF";
    workbook->Report().FileName = "Exp.rtf";
    workbook->Help().FileName = "Exp.htm";
    App().GdmManager = std::make_unique<TGDMManager>();
    App().GdmManager->SetExprType(2);
    App().GdmManager->SetTriggerSocket(8);
    App().ZdManager = std::make_unique<TZDManager>();
    App().ZdManager->SetParam(0.05);
    App().ZdManager->SetDeviceType(1);

    TXML xml = saved(*workbook, true);
    // Fresh managers before loading, so ExprType 2, TriggerSocket 8, Param 0.05 and DeviceType 1
    // can only come from the file.
    App().GdmManager = std::make_unique<TGDMManager>();
    App().ZdManager = std::make_unique<TZDManager>();
    auto loaded = MakeWorkBook(nullptr, nullptr);
    loaded->LoadFromXml(xml, true);

    const TWorkbookProperty& q = loaded->Property();
    EXPECT_EQ(q.Version, "1.0");
    EXPECT_EQ(q.Name, "实验一");
    EXPECT_EQ(q.Description, "a & b <c>\r\nline2");
    EXPECT_EQ(q.Frequency, 6);
    EXPECT_EQ(q.GatherType, 1);
    EXPECT_EQ(q.GatherIndex, 4);
    EXPECT_EQ(q.CreateTime, p.CreateTime);
    // The whole guide list, saved as one step of three values.
    EXPECT_EQ(find(xml, "property/experiment-guide")->ChildCount(), 1);
    EXPECT_EQ(q.Guide, QStringList({"one", "two", "three"}));
    ASSERT_EQ(loaded->Sensors().Count(), 1);
    const TBaseSensor* s = loaded->Sensors().GetSensor(0);
    EXPECT_EQ(s->Index, 2);
    EXPECT_EQ(s->ID, 12);
    EXPECT_EQ(s->Param1, 1.5);
    EXPECT_EQ(s->Param2, -2.0);
    EXPECT_EQ(s->Name, "电压");
    // The sensor's key is its ID as text, "12", not its position.
    EXPECT_EQ(loaded->Sensors().KeyOf(0), "12");
    EXPECT_EQ(loaded->Report().Type, "RTF");
    EXPECT_EQ(loaded->Report().FileName, "Exp.rtf");
    EXPECT_EQ(loaded->Help().FileName, "Exp.htm");
    EXPECT_EQ(App().GdmManager->ExprType(), 2);
    EXPECT_EQ(App().GdmManager->TriggerSocket(), 8);
    EXPECT_EQ(App().ZdManager->Param(), 0.05);
    EXPECT_EQ(App().ZdManager->DeviceType(), 1);
}

TEST_F(WorkbookFileTest, MissingSectionsAndElementsReadAsDefaults)
{
    App().GdmManager = std::make_unique<TGDMManager>();
    App().GdmManager->SetExprType(5);
    TXML xml("WorkBook");
    // A minimal file: an empty property, one empty sensor, and a column with a lower-case type and
    // one empty item. The expectations below give the defaults: Frequency -1, GatherType 0,
    // GatherIndex 3, sensor Index 1, type upper-cased to "RAW", format "0.0000", range -1 to 1,
    // slot 0, and a row of key 0 with value 0.
    xml.LoadFromData("<workbook><property/><sensorlist><sensor/></sensorlist>"
                     "<columns><column><type>raw</type><data><item/></data></column></columns></workbook>");
    workbook->LoadFromXml(xml, true);
    const TWorkbookProperty& p = workbook->Property();
    EXPECT_EQ(p.Frequency, -1);
    EXPECT_EQ(p.GatherType, 0);
    EXPECT_EQ(p.GatherIndex, 3);
    EXPECT_TRUE(p.Guide.isEmpty());
    EXPECT_EQ(workbook->Sensors().GetSensor(0)->Index, 1);
    const TColumnPtr column = workbook->Columns().Columns().at(0);
    const TColumnInfo info = column->Info();
    EXPECT_EQ(info.Type, "RAW");
    EXPECT_EQ(info.FormatStr, "0.0000");
    EXPECT_EQ(info.Max, 1.0);
    EXPECT_EQ(info.Min, -1.0);
    EXPECT_EQ(info.Slot, 0);
    ASSERT_EQ(column->ItemCount(), 1);
    EXPECT_EQ(column->GetItem(0).TimeKey, 0u);
    EXPECT_EQ(column->GetItem(0).Value, 0.0);
    EXPECT_EQ(App().GdmManager->ExprType(), 5) << "a missing section changes nothing";
}

// `name` becomes the test-name suffix, `text` the collectorder text, and `order` the expected
// collect order.
struct CollectOrderCase {
    const char* name;
    const char* text;
    int order;
};

class StoredRunNumbers : public ::testing::TestWithParam<CollectOrderCase> { };

// With the four cases: 16 reads as 16, 17 reads as 0, 2 reads as 2, and "x" reads as -1. The run
// number is that order clamped at 0, so "x" gives run 0.
TEST_P(StoredRunNumbers, RunNumbersAboveSixteenReadAsZero)
{
    TGlobalsScope scope;
    auto workbook = MakeWorkBook(nullptr, nullptr);
    TXML xml("WorkBook");
    xml.LoadFromData(QByteArray("<workbook><columns><column><varname>a</varname><collectorder>") + GetParam().text +
                     "</collectorder></column></columns></workbook>");
    workbook->LoadFromXml(xml, true);
    EXPECT_EQ(workbook->FindColumn("a")->CollectOrder(), GetParam().order);
    EXPECT_EQ(workbook->RunNumber(), std::max(0, GetParam().order));
}

INSTANTIATE_TEST_SUITE_P(WorkbookFile, StoredRunNumbers,
                         ::testing::Values(CollectOrderCase{"sixteen", "16", 16},
                                           CollectOrderCase{"seventeen", "17", 0}, CollectOrderCase{"two", "2", 2},
                                           CollectOrderCase{"not_a_number", "x", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkbookFileTest, RowsComeBackBitForBit)
{
    // 0.1 + 0.2 is not exactly 0.3, so it tests the text form of values. Keys 3000000000 and
    // 4294967295 lie above the signed 32-bit range, and the last is the largest uint32.
    const double awkward = 0.1 + 0.2;
    TColumnPtr a = AddColumn(
        *workbook, "a", {{0, 1.0 / 3.0}, {3000000000u, -2.5e-7}, {4294967295u, kEmptyValue}, {7, awkward}}, "RAW", 2);
    TXML xml = saved(*workbook, true);
    auto loaded = MakeWorkBook(nullptr, nullptr);
    loaded->LoadFromXml(xml, true);
    const TColumnPtr b = loaded->FindColumn("a");
    ASSERT_EQ(b->ItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const TDataItem x = a->GetItem(i);
        const TDataItem y = b->GetItem(i);
        EXPECT_EQ(y.TimeKey, x.TimeKey);
        EXPECT_EQ(y.RowNumber, i + 1);
        // Values are stored with 15 significant digits; the empty value keeps its bits.
        const double stored = std::isnan(x.Value) ? x.Value : XmlFloatText(x.Value).toDouble();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(y.Value), std::bit_cast<std::uint64_t>(stored)) << i;
    }
    // The column's collect order 2 becomes the loaded run number.
    EXPECT_EQ(loaded->RunNumber(), 2);
    // A second save of what was loaded is the same file.
    TXML again("WorkBook");
    loaded->SaveToXml(again, true);
    TXML first("WorkBook");
    workbook->SaveToXml(first, true);
    // A save of the loaded workbook matches a fresh save of the original, so a round trip does not
    // drift.
    EXPECT_EQ(again.SaveToData(), first.SaveToData());
}

TEST_F(WorkbookFileTest, ATemplateLeavesOutTemporaryColumns)
{
    AddColumn(*workbook, "a", {{0, 1.0}});
    // With data both columns are written; the template leaves out the TEMP one.
    AddColumn(*workbook, "a_1", {{0, 1.0}}, "TEMP");
    EXPECT_EQ(find(saved(*workbook, true), "columns")->ChildCount(), 2);
    EXPECT_EQ(find(saved(*workbook, false), "columns")->ChildCount(), 1);
}

TEST_F(WorkbookFileTest, AFormulaColumnLinksOnlyToColumnsBeforeIt)
{
    // (file order, rows the formula gets from two pooled rows of a)
    const std::vector<std::pair<QByteArray, int>> cases{
        {"<column><varname>a</varname><type>RAW</type></column>"
         "<column><varname>f</varname><type>CALCULATED</type><formula>a*2</formula></column>",
         2},
        {"<column><varname>f</varname><type>CALCULATED</type><formula>a*2</formula></column>"
         "<column><varname>a</varname><type>RAW</type></column>",
         0}};
    // Each case loads the columns, maps `a` to slot 1, and appends two pooled rows of 2.0. With
    // `f` after `a`, `f` gets both rows, the first being 2.0*2 = 4.0. With `f` before `a`, `f`
    // gets none.
    for (const auto& [columns, rows] : cases) {
        auto loaded = MakeWorkBook(nullptr, nullptr);
        TXML xml("WorkBook");
        xml.LoadFromData("<workbook><columns>" + columns + "</columns></workbook>");
        loaded->LoadFromXml(xml, true);
        loaded->Columns().MapSlot(loaded->FindColumn("a"), 1);
        TDataObject batch;
        for (std::uint32_t t : {0u, 100u})
            batch.Items.push_back(TDataItemNode{1, 1, t, 2.0, {}});
        batch.Count = 2;
        loaded->Columns().AppendPooled(batch);
        EXPECT_EQ(loaded->FindColumn("f")->ItemCount(), rows);
        if (rows > 0) {
            EXPECT_EQ(loaded->FindColumn("f")->GetItem(0).Value, 4.0);
        }
    }
}

TEST_F(WorkbookFileTest, LoadingAddsToWhatTheWorkbookHolds)
{
    AddColumn(*workbook, "a", {{0, 1.0}});
    workbook->AddLayout(MakeLayout("L", 0, "FULL"));
    TXML xml = saved(*workbook, true);
    // Loading into a workbook that already holds content adds to it: one column and one layout
    // become two of each.
    workbook->LoadFromXml(xml, true);
    EXPECT_EQ(workbook->Columns().ColumnCount(), 2);
    EXPECT_EQ(workbook->Layouts().Count(), 2);
}

TEST_F(WorkbookFileTest, AFileThatIsNotXmlChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The XML is cut off inside a column. Loading throws EXmlError and leaves the workbook as it
    // was, with one column and an empty name. A file that does not exist throws the same error.
    file.write("<workbook><property><name>x</name></property><columns><column>");
    file.close();
    AddColumn(*workbook, "a");
    EXPECT_THROW(workbook->LoadFromFile(path, true), EXmlError);
    EXPECT_EQ(workbook->Columns().ColumnCount(), 1);
    EXPECT_TRUE(workbook->Property().Name.isEmpty());
    EXPECT_THROW(workbook->LoadFromFile(dir.filePath("missing.xml"), true), EXmlError);
}

TEST_F(WorkbookFileTest, SaveToFileAndLoadFromFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Exp.xml");
    AddColumn(*workbook, "a", {{0, 1.0}, {10, 2.0}});
    workbook->Property().Name = "名字";
    workbook->SaveToFile(path, true);
    auto loaded = MakeWorkBook(nullptr, nullptr);
    loaded->LoadFromFile(path, true);
    EXPECT_EQ(loaded->Property().Name, "名字");
    EXPECT_EQ(loaded->FindColumn("a")->ItemCount(), 2);
    // Loading without data leaves the rows out.
    auto bare = MakeWorkBook(nullptr, nullptr);
    // Loading with `false` still creates the column from its settings but reads none of its rows.
    bare->LoadFromFile(path, false);
    EXPECT_EQ(bare->FindColumn("a")->ItemCount(), 0);
}

TEST_F(WorkbookFileTest, ReportAndGuideNamesMustBeBareNames)
{
    TXML xml("WorkBook");
    // A report or help file name that has directory parts, going up or starting at the root, reads
    // as empty, while the report type still loads.
    xml.LoadFromData("<workbook><report><type>RTF</type><filename>../../etc/passwd</filename></report>"
                     "<help><filename>/tmp/x.htm</filename></help></workbook>");
    workbook->LoadFromXml(xml, false);
    EXPECT_EQ(workbook->Report().Type, "RTF");
    EXPECT_TRUE(workbook->Report().FileName.isEmpty());
    EXPECT_TRUE(workbook->Help().FileName.isEmpty());
}

TEST_F(WorkbookFileTest, ElementNamesMatchInAnyCase)
{
    TXML xml("WorkBook");
    // Element names match whatever their case, e.g. ForMula is read as the formula.
    xml.LoadFromData("<WorkBook><PROPERTY><Name>n</Name><FREQUENCY>7</FREQUENCY></PROPERTY>"
                     "<Columns><Column><VarName>v</VarName><ForMula>1</ForMula></Column></Columns></WorkBook>");
    workbook->LoadFromXml(xml, false);
    EXPECT_EQ(workbook->Property().Name, "n");
    EXPECT_EQ(workbook->Property().Frequency, 7);
    EXPECT_EQ(workbook->FindColumn("v")->Formula(), "1");
}

// Older files wrote the degree Celsius as the single character "℃"; it reads as the
// "°C" the screen and the exports use, and is saved that way from then on.
TEST_F(WorkbookFileTest, TheOldCelsiusSignReadsAsTheOneUnitText)
{
    TColumnInfo info;
    info.Type = "RAW";
    info.Name = "温度";
    info.UnitLocal = QString::fromUtf8("℃");
    info.VarName = "Temp1";
    info.FormatStr = "0.0";
    workbook->Columns().CreateColumn(info);
    workbook->Sensors().Add(TBaseSensor{1, 2, 0, 0, "Temp1", QString::fromUtf8("℃"), "温度"});

    TXML xml = saved(*workbook, true);
    auto loaded = MakeWorkBook(nullptr, nullptr);
    loaded->LoadFromXml(xml, true);

    const TColumnPtr column = loaded->FindColumn("Temp1");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->UnitLocal(), QString::fromUtf8("°C"));
    ASSERT_EQ(loaded->Sensors().Count(), 1);
    EXPECT_EQ(loaded->Sensors().GetSensor(0)->UnitName, QString::fromUtf8("°C"));
    // Once loaded, a new save writes the new unit text rather than the old sign.
    EXPECT_EQ(find(saved(*loaded, true), "columns/column/unit-local")->Text(), QString::fromUtf8("°C"));
}

// A run kept with the points before its trigger comes back reading its times from
// the same time zero; a file from before has none, and a template keeps no rows and
// so no time zero either.
TEST_F(WorkbookFileTest, TheTimeZeroOfARunWithPointsBeforeItsTriggerComesBack)
{
    TColumnPtr a = AddColumn(*workbook, "a", {{0, 1.0}, {1250, 2.0}, {2500, 3.0}}, "RAW", 1);
    TColumnPtr kept = AddColumn(*workbook, "a_R1", {{0, 4.0}, {1250, 5.0}}, "TEMP", 1);
    // With time origin 1250, row 0 at key 0 reads as signed time 0 - 1250 = -1250. The TEMP
    // column's origin is the largest uint32 value and must come back unchanged.
    a->SetTimeOrigin(1250);
    kept->SetTimeOrigin(4294967295u);
    TXML xml = saved(*workbook, true);
    auto loaded = MakeWorkBook(nullptr, nullptr);
    loaded->LoadFromXml(xml, true);
    ASSERT_TRUE(loaded->FindColumn("a"));
    EXPECT_EQ(loaded->FindColumn("a")->TimeOrigin(), 1250u);
    EXPECT_EQ(loaded->FindColumn("a")->SignedTime(0), -1250);
    EXPECT_EQ(loaded->FindColumn("a_R1")->TimeOrigin(), 4294967295u);

    TXML tmpl = saved(*workbook, false);
    EXPECT_EQ(find(tmpl, "columns/column/timezero"), nullptr);

    auto older = MakeWorkBook(nullptr, nullptr);
    // With both origins back at 0, no timezero element is written, and a file without one loads
    // with origin 0.
    a->SetTimeOrigin(0);
    kept->SetTimeOrigin(0);
    TXML plain = saved(*workbook, true);
    EXPECT_EQ(find(plain, "columns/column/timezero"), nullptr) << "written only where there is one";
    older->LoadFromXml(plain, true);
    EXPECT_EQ(older->FindColumn("a")->TimeOrigin(), 0u);
}

// The scratch copy a package is packed from holds the same bytes as the file a user
// keeps, rows included; a write that cannot be done throws and leaves nothing behind.
TEST_F(WorkbookFileTest, ScratchCopyHoldsTheSameBytesAndAFailedOneLeavesNoFile)
{
    std::vector<std::pair<std::uint32_t, double>> rows;
    // 70000 rows with every seventh value a NaN. The size check of more than 40 bytes per row
    // confirms the rows were written.
    for (std::uint32_t i = 0; i < 70000; ++i)
        rows.emplace_back(i * 1250u, std::sin(i * 1e-3) + (i % 7 == 0 ? std::nan("") : 0.0));
    AddColumn(*workbook, "a", rows, "RAW", 1);
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.xml");
    const QString scratch = dir.filePath("scratch.xml");
    workbook->SaveToFile(kept, true);
    SaveWorkBookScratchFile(*workbook, scratch, true);
    QFile a(kept), b(scratch);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray keptBytes = a.readAll();
    EXPECT_GT(keptBytes.size(), 70000 * 40);
    EXPECT_TRUE(keptBytes == b.readAll());

    // The target directory does not exist, so the write throws and no file is left at that path.
    const QString nowhere = dir.filePath("missing/scratch.xml");
    EXPECT_THROW(SaveWorkBookScratchFile(*workbook, nowhere, true), EXmlError);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// The workbook member a package is packed with holds the bytes of the scratch copy,
// rows spelt in many pieces and deflated in many blocks alike; the package reads back
// as that file. A cancelled one stops at the next piece.
TEST_F(WorkbookFileTest, ThePackageMemberHoldsTheScratchCopysBytesAndHearsCancel)
{
    std::vector<std::pair<std::uint32_t, double>> rows;
    // 100003 rows, every eleventh a NaN, plus a small second column. More than four deflated
    // blocks shows the member was built in several pieces.
    for (std::uint32_t i = 0; i < 100003; ++i)
        rows.emplace_back(i * 1250u, std::sin(i * 1e-3) * 3.7 + (i % 11 == 0 ? std::nan("") : 0.0));
    AddColumn(*workbook, "a", rows, "RAW", 1);
    AddColumn(*workbook, "b", {{0, 1.5}, {1250, -2.25}}, "RAW", 1);
    QTemporaryDir dir;
    const QString scratch = dir.filePath("scratch.xml");
    SaveWorkBookScratchFile(*workbook, scratch, true);
    std::vector<TMadeMember> made;
    made.push_back(WorkBookZipMember(*workbook, QStringLiteral("Exp.xml"), true));
    EXPECT_GT(made[0].Deflated.Blocks.size(), 4u);
    const QString package = dir.filePath("pack.vkp");
    ZipFiles(package, Globals().PackagePassword, std::move(made), {});
    // Unzipping the package must give back exactly the bytes of the scratch copy.
    UnzipAll(package, Globals().PackagePassword, dir.filePath("out"));
    QFile a(scratch), b(dir.filePath("out/Exp.xml"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray scratchBytes = a.readAll();
    EXPECT_GT(scratchBytes.size(), 100003 * 40);
    EXPECT_TRUE(scratchBytes == b.readAll());

    TWorkProgress work;
    TWorkScope scope(work);
    // With a cancelled TWorkProgress held by a TWorkScope, building the member throws ECancelled.
    work.Cancel();
    EXPECT_THROW(WorkBookZipMember(*workbook, QStringLiteral("Exp.xml"), true), ECancelled);
}

// Rows are gathered in pieces while a file is parsed: more rows than several pieces
// hold come back in order, numbered on, and are saved again as the same file.
TEST_F(WorkbookFileTest, ALongRecordingComesBackInOrderAndSavesAsTheSameFile)
{
    std::vector<std::pair<std::uint32_t, double>> rows;
    // 200003 rows, so key i is i*1250; the last, 200002*1250 = 250002500, still fits in uint32.
    // The checked indices sit on either side of 65536 and at 131072, and each row number must be
    // its index plus 1.
    for (std::uint32_t i = 0; i < 200003; ++i)
        rows.emplace_back(i * 1250u, std::cos(i * 1e-3) * (i % 5));
    AddColumn(*workbook, "a", rows, "RAW", 1);
    QTemporaryDir dir;
    const QString first = dir.filePath("first.xml");
    const QString second = dir.filePath("second.xml");
    workbook->SaveToFile(first, true);
    auto loaded = MakeWorkBook(nullptr, nullptr);
    loaded->LoadFromFile(first, true);
    const TColumnPtr column = loaded->FindColumn("a");
    ASSERT_EQ(column->ItemCount(), 200003);
    for (const int i : {0, 65535, 65536, 65537, 131072, 200002}) {
        EXPECT_EQ(column->GetItem(i).TimeKey, static_cast<std::uint32_t>(i) * 1250u) << i;
        EXPECT_EQ(column->GetItem(i).RowNumber, i + 1) << i;
    }
    loaded->SaveToFile(second, true);
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Saving the loaded recording must give the first file byte for byte.
    EXPECT_TRUE(a.readAll() == b.readAll());
}
