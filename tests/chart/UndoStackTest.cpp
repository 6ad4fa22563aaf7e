// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/math/RtHelpers.h"
#include "chart/math/TRtLiveVector.h"
#include "chart/math/TRtUndoStack.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace qlx;

namespace {

// A small component with published properties and an owned style-like object.
class Pen : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    using QObject::QObject;
    int Width() const { return m_width; }
    void SetWidth(int w) { m_width = w; }
    int m_width = 1;
};

// A component with a recorded value, an owned Pen child and a partner it only points to.
class Gadget : public QObject {
    Q_OBJECT
    Q_PROPERTY(double Level READ Level WRITE SetLevel)
    Q_PROPERTY(QObject* Pen READ PenObject)
    Q_PROPERTY(QObject* Partner READ Partner)
public:
    explicit Gadget(QObject* owner)
        : QObject(owner)
        , m_pen(new Pen(this))
    { }
    double Level() const { return m_level; }
    void SetLevel(double level)
    {
        // The snapshot is taken before the assignment, so each record holds the value the change
        // replaced; with no recorder nothing is recorded.
        if (recorder)
            recorder->RecordComponent(this);
        m_level = level;
    }
    QObject* PenObject() const { return m_pen; }
    QObject* Partner() const { return partner; }
    TRtUndoStack* recorder = nullptr;
    QObject* partner = nullptr;
    double m_level = 0;
    Pen* m_pen;
};

int OpOf(const QVariantList& record)
{
    // The first element of a record is its operation code.
    return record.value(0).toInt();
}

class UndoStackTest : public testing::Test {
protected:
    UndoStackTest()
    {
        // Naming the form makes the gadget's path Form1.Gadget1.
        form.setObjectName("Form1");
        gadget = new Gadget(&form);
        gadget->setObjectName("Gadget1");
        gadget->recorder = &stack;
    }
    QObject form;
    TRtUndoStack stack;
    Gadget* gadget;
};

TEST_F(UndoStackTest, SnapshotHoldsPathAndPublishedValues)
{
    auto* other = new QObject(&form);
    other->setObjectName("Axis1");
    gadget->partner = other;
    gadget->SetLevel(2.5);
    gadget->SetLevel(3.5);
    const QList<QVariantList> records = stack.ReadRecords();
    ASSERT_EQ(records.size(), 2);
    // Newest first: it saw the level 2.5.
    EXPECT_EQ(OpOf(records[0]), 0);
    EXPECT_EQ(records[0][1].toString(), QStringLiteral("Form1.Gadget1"));
    // The streamed properties alternate name and value, so a value sits at its name's index plus
    // 1.
    const QVariantList streamed = records[0][2].toList();
    const int level = streamed.indexOf(QVariant(QStringLiteral("Level")));
    ASSERT_GE(level, 0);
    EXPECT_EQ(streamed[level + 1].toDouble(), 2.5);
    // The older record saw the initial level 0.
    EXPECT_EQ(records[1][2].toList()[level + 1].toDouble(), 0);
    // The owned pen is nested, the partner is a reference by path.
    const int pen = streamed.indexOf(QVariant(QStringLiteral("Pen")));
    EXPECT_TRUE(streamed[pen + 1].toList().contains(QVariant(QStringLiteral("Width"))));
    const int partner = streamed.indexOf(QVariant(QStringLiteral("Partner")));
    EXPECT_EQ(streamed[partner + 1].toString(), QStringLiteral("Form1.Axis1"));
}

TEST_F(UndoStackTest, MaxCountKeepsTheNewestRecordsFirst)
{
    // Five changes with room for three keep the last three.
    stack.SetMaxCount(3);
    for (int i = 1; i <= 5; ++i)
        gadget->SetLevel(i);
    EXPECT_EQ(stack.RecordCount(), 3);
    const QList<QVariantList> records = stack.ReadRecords();
    ASSERT_EQ(records.size(), 3);
    const QVariantList first = records[0][2].toList();
    const int level = first.indexOf(QVariant(QStringLiteral("Level")));
    // Snapshots before the changes to 5, 4 and 3 saw 4, 3 and 2.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(records[r][2].toList()[level + 1].toDouble(), 4 - r);
    qint64 total = 0;
    // The record file holds exactly the kept records, so its size equals the sum of their sizes.
    for (const qint32 size : stack.RecordSizes())
        total += size;
    EXPECT_EQ(QFile(stack.RecordFileName()).size(), total);

    // Shrinking the limit to 1 and recording again leaves one record.
    stack.SetMaxCount(1);
    gadget->SetLevel(9);
    EXPECT_EQ(stack.ReadRecords().size(), 1);
}

TEST_F(UndoStackTest, GroupsNestAndIgnoreEnabled)
{
    // Recording is disabled, yet the group calls still produce two records; the third EndGroup
    // leaves the depth at 0 rather than below.
    stack.SetEnabled(false);
    stack.BeginGroup();
    stack.BeginGroup();
    gadget->SetLevel(1);
    stack.EndGroup();
    stack.EndGroup();
    stack.EndGroup();
    const QList<QVariantList> records = stack.ReadRecords();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(OpOf(records[0]), 9);
    EXPECT_EQ(OpOf(records[1]), 8);
    EXPECT_EQ(stack.GroupDepth(), 0);
}

TEST_F(UndoStackTest, LoadingAndUnnamedComponentsRecordNothing)
{
    // Both the loading flag and an empty object name stop SetLevel from recording.
    SetComponentLoading(gadget, true);
    gadget->SetLevel(1);
    SetComponentLoading(gadget, false);
    gadget->setObjectName(QString());
    gadget->SetLevel(2);
    EXPECT_EQ(stack.RecordCount(), 0);
}

TEST_F(UndoStackTest, VectorAndVisibilityRecords)
{
    TRtLiveVector vector(&form);
    vector.setObjectName("Vec1");
    vector.Add(1);
    vector.Add(2);
    // The stack is attached after the two Adds, so only SetValue is recorded: path Form1.Vec1, old
    // value 2, index 1.
    vector.SetUndoStack(&stack);
    vector.SetValue(1, 5);
    stack.RecordVisibility(gadget, true);
    stack.RecordAxis(gadget);
    const QList<QVariantList> records = stack.ReadRecords();
    ASSERT_GE(records.size(), 3);
    // Newest first: the axis record, then the visibility record with its flag, then the value
    // record.
    EXPECT_EQ(OpOf(records[0]), 3);
    EXPECT_EQ(OpOf(records[1]), 4);
    EXPECT_EQ(records[1][2].toBool(), true);
    EXPECT_EQ(OpOf(records[2]), 5);
    EXPECT_EQ(records[2][1].toString(), QStringLiteral("Form1.Vec1"));
    EXPECT_EQ(records[2][2].toDouble(), 2);
    EXPECT_EQ(records[2][3].toInt(), 1);
}

// The temporary folder, for as long as it lives, is a new one of its own.
class TOwnTempFolder {
public:
    // m_folder is declared first, so the new folder already exists when TMPDIR is pointed at it;
    // the previous value and whether it was set are kept for the destructor.
    TOwnTempFolder()
        : m_had(qEnvironmentVariableIsSet("TMPDIR"))
        , m_was(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
    }
    ~TOwnTempFolder()
    {
        // The destructor body runs before m_folder is removed, so TMPDIR is restored or unset
        // while the folder still exists.
        if (m_had)
            qputenv("TMPDIR", m_was);
        else
            qunsetenv("TMPDIR");
    }
    // Copies are deleted since each copy would restore TMPDIR again on destruction.
    TOwnTempFolder(const TOwnTempFolder&) = delete;
    TOwnTempFolder& operator=(const TOwnTempFolder&) = delete;
    bool IsValid() const { return m_folder.isValid(); }

private:
    QTemporaryDir m_folder;
    bool m_had;
    QByteArray m_was;
};

TEST(UndoStackFiles, TakeTheFreeNumbersAndAreRemoved)
{
    // Not the shared folder: the suite's other programs, running beside this one, take
    // numbers there between two of ours.
    const TOwnTempFolder own;
    ASSERT_TRUE(own.IsValid());
    QString first;
    QString second;
    {
        TRtUndoStack a;
        // Each stack takes two numbered files, a record file and a scratch file, whose numbers
        // follow the last dot.
        first = a.RecordFileName();
        second = a.ScratchFileName();
        EXPECT_TRUE(first.contains(QStringLiteral(".RtUndoStack.")));
        EXPECT_TRUE(first.startsWith(TempPath()));
        EXPECT_TRUE(QFile::exists(first));
        // A second recorder takes the next two free numbers, not the first one's.
        TRtUndoStack b;
        const int na = first.section('.', -1).toInt();
        // In a fresh folder a takes 0 and 1, and b the next free 2 and 3.
        EXPECT_EQ(na, 0);
        EXPECT_EQ(second.section('.', -1).toInt(), na + 1);
        EXPECT_EQ(b.RecordFileName().section('.', -1).toInt(), na + 2);
        EXPECT_EQ(b.ScratchFileName().section('.', -1).toInt(), na + 3);
    }
    // Destroying the stack removes both of its files.
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
}

} // namespace

#include "UndoStackTest.moc"
