// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/sensors/TVarNamesManager.h"
#include "engine/sensors/uSensorIDs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <array>
#include <memory>

using namespace qlx;

namespace {

// The test's own handle on a stand-in library: it keeps the library loaded after
// the bridge lets go, so what the bridge did can still be read. (A second QLibrary
// would not do: unloading one QLibrary unloads the file for every instance.)
class FakeHooks {
public:
    // Opens the library with RTLD_NOW so every symbol is resolved at once, then calls the
    // library's clear hook, so each test reads a log holding only what happened after this point.
    explicit FakeHooks(const char* path)
        : m_handle(dlopen(path, RTLD_NOW))
    {
        // A failed open only records a test failure here; m_handle stays null, and every later
        // hook call then throws from resolve.
        EXPECT_NE(m_handle, nullptr) << dlerror();
        clear();
    }
    ~FakeHooks()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    FakeHooks(const FakeHooks&) = delete;
    FakeHooks& operator=(const FakeHooks&) = delete;
    // Each accessor looks its hook up by name on every call and has the library fill a local list
    // through an out-parameter.
    QStringList log()
    {
        QStringList out;
        resolve<void (*)(QStringList&)>("FakeGauge_Log")(out);
        return out;
    }
    void clear() { resolve<void (*)()>("FakeGauge_Clear")(); }
    void setChannel(int channel, int id)
    {
        resolve<void (*)(std::int32_t, std::int32_t)>("FakeGauge_SetChannel")(channel, id);
    }
    QList<std::int32_t> handed()
    {
        QList<std::int32_t> numbers;
        resolve<void (*)(QList<std::int32_t>&)>("FakeGauge_Handed")(numbers);
        return numbers;
    }
    // Fills the three references with the values the library recorded at initialisation; the first
    // test compares them with the arguments the bridge was built with.
    void init(QString& dir, int& index, QObject*& app)
    {
        resolve<void (*)(QString&, int&, QObject*&)>("FakeGauge_Init")(dir, index, app);
    }

private:
    // Casts the dlsym result to the hook's function type. A null handle or an absent symbol throws
    // std::runtime_error naming the hook, which gtest reports as a failure of the running test, so
    // the code never calls through null.
    template <typename F>
    F resolve(const char* name)
    {
        auto f = m_handle ? reinterpret_cast<F>(dlsym(m_handle, name)) : nullptr;
        if (!f)
            throw std::runtime_error(std::string("missing hook ") + name);
        return f;
    }
    // Owned by this object: it is closed in the destructor, and copying is deleted, so it is
    // closed at most once.
    void* m_handle;
};

// Builds a bridge for path and returns the text of the ESensorDLLError it throws. If construction
// succeeds, it returns the literal "no exception", so an unexpected success shows up as a mismatch
// in the comparison.
std::string failureText(const QString& path)
{
    try {
        TSensorDLLDeclare dll(QStringLiteral("/lang/"), 0, path);
    } catch (const ESensorDLLError& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(SensorBridge, BindsEveryEntryPointThenInitialisesAndFinalisesInOrder)
{
    // Opened first so the library outlives the bridge in the inner block, and the Final_Var entry
    // can still be read at the end.
    FakeHooks hooks(FAKE_GAUGE_FULL);
    {
        TSensorDLLDeclare dll(QStringLiteral("/app/Lang/ENG/"), 1, QString::fromUtf8(FAKE_GAUGE_FULL));
        ASSERT_TRUE(dll.IsLoaded());
        // Construction alone calls Init_Var and then SetAppAndScr, in that order, and nothing else
        // is recorded.
        EXPECT_EQ(hooks.log(), QStringList({QStringLiteral("Init_Var"), QStringLiteral("SetAppAndScr")}));
        QString dir;
        int index = -1;
        QObject* app = nullptr;
        hooks.init(dir, index, app);
        EXPECT_EQ(dir, QStringLiteral("/app/Lang/ENG/"));
        EXPECT_EQ(index, 1);
        EXPECT_EQ(app, QCoreApplication::instance());
        // Each bound entry point as an untyped pointer, listed in the order of kGaugeEntryNames so
        // that a null at index i is reported under its own name.
        const std::array<const void*, 28> bound = {reinterpret_cast<const void*>(dll.SetChannelSensorID),
                                                   reinterpret_cast<const void*>(dll.GetChannelSensorID),
                                                   reinterpret_cast<const void*>(dll.SetChannelLastValue),
                                                   reinterpret_cast<const void*>(dll.GetChannelLastValue),
                                                   reinterpret_cast<const void*>(dll.SensorName),
                                                   reinterpret_cast<const void*>(dll.SensorVarName),
                                                   reinterpret_cast<const void*>(dll.SensorUnitName),
                                                   reinterpret_cast<const void*>(dll.SensorIDExist),
                                                   reinterpret_cast<const void*>(dll.MapRealValue),
                                                   reinterpret_cast<const void*>(dll.SetK),
                                                   reinterpret_cast<const void*>(dll.MaxChannel),
                                                   reinterpret_cast<const void*>(dll.GetSensorList),
                                                   reinterpret_cast<const void*>(dll.MapRealValueEx),
                                                   reinterpret_cast<const void*>(dll.GetSensorMultiple),
                                                   reinterpret_cast<const void*>(dll.GetMaxMin),
                                                   reinterpret_cast<const void*>(dll.RealValueToAD),
                                                   reinterpret_cast<const void*>(dll.FormatString),
                                                   reinterpret_cast<const void*>(dll.SensorSet),
                                                   reinterpret_cast<const void*>(dll.SetQlxcomm),
                                                   reinterpret_cast<const void*>(dll.HackSensorIDConst),
                                                   reinterpret_cast<const void*>(dll.HaveNewData),
                                                   reinterpret_cast<const void*>(dll.SetAppAndScr),
                                                   reinterpret_cast<const void*>(dll.SetChannelLastAD),
                                                   reinterpret_cast<const void*>(dll.SetInterval),
                                                   reinterpret_cast<const void*>(dll.SetTemp),
                                                   reinterpret_cast<const void*>(dll.ReSet),
                                                   reinterpret_cast<const void*>(dll.Init_Var),
                                                   reinterpret_cast<const void*>(dll.Final_Var)};
        for (std::size_t i = 0; i < bound.size(); ++i)
            EXPECT_NE(bound[i], nullptr) << kGaugeEntryNames[i];
    }
    // Leaving the block destroys the bridge, and its last call into the library is Final_Var.
    EXPECT_EQ(hooks.log().last(), QStringLiteral("Final_Var"));
}

TEST(SensorBridge, LibraryWithoutSetTempFailsBeforeInitVar)
{
    FakeHooks hooks(FAKE_GAUGE_NO_SETTEMP);
    // The missing SetTemp is reported before Init_Var is called, as the empty log below shows. The
    // message names Gauge.dll rather than the path given.
    EXPECT_EQ(failureText(QString::fromUtf8(FAKE_GAUGE_NO_SETTEMP)), "Function or Procedure not in the DLL: Gauge.dll");
    EXPECT_TRUE(hooks.log().isEmpty()) << qPrintable(hooks.log().join(u','));
}

TEST(SensorBridge, FileThatIsNoLibraryFailsToLoad)
{
    QTemporaryDir dir;
    // The file exists but holds plain text, so loading it fails with an error. The next test shows
    // that a missing file is treated differently.
    const QString path = dir.filePath(QStringLiteral("libGaugeterm.so"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a shared library\n");
    file.close();
    EXPECT_EQ(failureText(path), "LoadLibrary DLL Error: Gauge.dll");
}

TEST(SensorBridge, MissingFileLoadsNothingAndRaisesNothing)
{
    QTemporaryDir dir;
    // The path names a file that was never created, so the constructor returns without loading and
    // without throwing.
    TSensorDLLDeclare dll(QStringLiteral("/lang/"), 0, dir.filePath(QStringLiteral("libGaugeterm.so")));
    EXPECT_FALSE(dll.IsLoaded());
    // Entry points stay null when nothing is loaded.
    EXPECT_EQ(dll.GetChannelSensorID, nullptr);
    // The helpers treat an absent library as no sensors instead of calling through null.
    EXPECT_TRUE(NoSensorConnected(dll));
    EXPECT_FALSE(AnySpecialSensor(dll));
    EXPECT_FALSE(OnlyEventSensorsConnected(dll));
    TVarNamesManager names;
    LoadSensorVarNames(dll, names);
    EXPECT_EQ(names.BaseCount(), 0);
}

TEST(SensorBridge, ConstantsAreHandedInOrderAndMayBeOverwritten)
{
    // Reset first, because the constants are shared between tests and an earlier test may have
    // left library-written values in them.
    ResetSensorIDConstants();
    FakeHooks hooks(FAKE_GAUGE_FULL);
    TSensorDLLDeclare dll(QStringLiteral("/lang/"), 0, QString::fromUtf8(FAKE_GAUGE_FULL));
    LoadSensorIDConstants(dll);
    // The numbers LoadSensorIDConstants hands to the library, in hand-over order; the library may
    // write a new value back for any of them.
    const QList<std::int32_t> expected = {1,  62, 2,  3,  4,  20, 5,  6,  7,  8,  9,  10, 11, 12, 61, 13, 38,
                                          14, 15, 17, 18, 22, 23, 67, 34, 65, 66, 35, 69, 39, 36, 97, 99, 98};
    EXPECT_EQ(hooks.handed(), expected);
    // The library wrote 165 for the photogate role, so the constant no longer holds its default of
    // 65, which the reset below brings back.
    EXPECT_EQ(SensorIDs().PhotogateSensorID, 165);
    EXPECT_EQ(SensorIDs().SensorID98, 62);
    EXPECT_EQ(SensorIDs().DropCounterSensorID, 69);
    ResetSensorIDConstants();
    EXPECT_EQ(SensorIDs().PhotogateSensorID, 65);
}

TEST(SensorBridge, ConstantDefaults)
{
    ResetSensorIDConstants();
    const TSensorIDConstants& s = SensorIDs();
    // Every handed constant defaults to its number, except the fast sound role.
    for (const TSensorIDHandOver& h : SensorIDHandOver())
        EXPECT_EQ(s.*(h.constant), h.number == 98 ? 62 : h.number) << h.number;
    EXPECT_EQ(s.SensorID70, 70);
    EXPECT_EQ(s.SensorID71, 71);
    EXPECT_EQ(s.SensorID100, 100);
    EXPECT_EQ(s.RotationSensorID, 55);
    EXPECT_EQ(s.SensorID37, 37);
    EXPECT_EQ(s.AccelerationSensorID, 21);
    // The struct is exactly forty 32-bit fields, so an added member or padding changes its size
    // and fails here.
    EXPECT_EQ(sizeof(TSensorIDConstants), 40 * sizeof(std::int32_t));
}

TEST(SensorBridge, VariableNamesOfTheLibraryBecomeBaseNames)
{
    FakeHooks hooks(FAKE_GAUGE_FULL);
    TSensorDLLDeclare dll(QStringLiteral("/lang/"), 0, QString::fromUtf8(FAKE_GAUGE_FULL));
    TVarNamesManager names;
    // Loads the library's variable names into the manager as base names; this library offers three
    // of them.
    LoadSensorVarNames(dll, names);
    EXPECT_EQ(names.BaseCount(), 3);
    EXPECT_NE(names.Find(QStringLiteral("Temp")), nullptr);
    EXPECT_NE(names.Find(QStringLiteral("Force")), nullptr);
    EXPECT_NE(names.Find(QStringLiteral("Temperature")), nullptr);
}

// The sensor-kind tests over what the six channels hold.
struct KindRow {
    // Label printed by PrintTo in place of gtest's byte dump of the row.
    const char* what;
    // Sensor IDs for channels 1 to 6, with index 0 being channel 1.
    std::array<int, 6> ids;
    // This and the next two fields are the expected results of AnySpecialSensor, NoSensorConnected
    // and OnlyEventSensorsConnected for these IDs.
    bool anySpecial;
    bool noSensor;
    bool onlyEvents;
};

void PrintTo(const KindRow& row, std::ostream* os)
{
    *os << row.what;
}

class SensorKinds : public ::testing::TestWithParam<KindRow> { };

TEST_P(SensorKinds, ClassifyTheChannels)
{
    ResetSensorIDConstants();
    const KindRow& row = GetParam();
    FakeHooks hooks(FAKE_GAUGE_FULL);
    TSensorDLLDeclare dll(QStringLiteral("/lang/"), 0, QString::fromUtf8(FAKE_GAUGE_FULL));
    // Loads the row into the library one channel at a time; the bridge reads the IDs back through
    // GetChannelSensorID.
    for (int ch = 1; ch <= 6; ++ch)
        hooks.setChannel(ch, row.ids[static_cast<std::size_t>(ch - 1)]);
    EXPECT_EQ(AnySpecialSensor(dll), row.anySpecial);
    EXPECT_EQ(NoSensorConnected(dll), row.noSensor);
    EXPECT_EQ(OnlyEventSensorsConnected(dll), row.onlyEvents);
    for (int ch = 1; ch <= 6; ++ch)
        EXPECT_EQ(IsSpecialSensorChannel(dll, ch), IsSpecialSensorID(row.ids[static_cast<std::size_t>(ch - 1)]));
}

// The rows pin the edges: 128 is no event sensor, while 129 and 300 count as both special and
// event; a negative ID reads as an empty channel; and 62 is special through SensorID98. Test names
// use the row index because gtest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Table, SensorKinds,
    ::testing::Values(KindRow{"nothing plugged in", {0, 0, 0, 0, 0, 0}, false, true, false},
                      KindRow{"photogate alone on channel 2", {0, 65, 0, 0, 0, 0}, false, false, true},
                      KindRow{"photogate and an ID-5 sensor", {0, 65, 5, 0, 0, 0}, false, false, false},
                      KindRow{"ID 129 on channel 6", {0, 0, 0, 0, 0, 129}, true, false, true},
                      KindRow{"ID 128 is not an event sensor", {128, 0, 0, 0, 0, 0}, false, false, false},
                      KindRow{"fast sound sensor (SensorID98 = 62)", {62, 0, 0, 0, 0, 0}, true, false, false},
                      KindRow{"counter, timer, drop counter, radiation", {70, 71, 69, 67, 0, 0}, true, false, true},
                      KindRow{"fast voltage and fast current", {0, 0, 99, 100, 0, 0}, true, false, false},
                      KindRow{"temperature and force", {2, 3, 0, 0, 0, 0}, false, false, false},
                      KindRow{"negative ID counts as empty", {-1, 0, 0, 0, 0, 0}, false, true, false},
                      KindRow{"above 255", {300, 0, 0, 0, 0, 0}, true, false, true}),
    [](const ::testing::TestParamInfo<KindRow>& info) { return "row" + std::to_string(info.index); });

TEST(SensorBridge, KindTestsStopAtTheFirstDecidingChannel)
{
    ResetSensorIDConstants();
    FakeHooks hooks(FAKE_GAUGE_FULL);
    TSensorDLLDeclare dll(QStringLiteral("/lang/"), 0, QString::fromUtf8(FAKE_GAUGE_FULL));
    // Clear the log so it shows only the reads made by the next call.
    hooks.clear();
    hooks.setChannel(2, 99);
    EXPECT_TRUE(AnySpecialSensor(dll));
    // Channel 1 is empty and channel 2 holds the special ID 99, so the search ends after the
    // second read.
    EXPECT_EQ(hooks.log(),
              QStringList({QStringLiteral("GetChannelSensorID(1)"), QStringLiteral("GetChannelSensorID(2)")}));
    hooks.clear();
    hooks.setChannel(3, 5);
    EXPECT_FALSE(NoSensorConnected(dll));
    // Three reads, channels 1 to 3, before NoSensorConnected decides.
    EXPECT_EQ(hooks.log().size(), 3);
}

TEST(SensorBridge, RealLibraryKeepsTheDefaultsAndNamesEveryCatalogueSensor)
{
    ResetSensorIDConstants();
    // Uses the real library with no FakeHooks, so the bridge's own load is the only one.
    TSensorDLLDeclare dll(QStringLiteral("/lang/"), 0, QString::fromUtf8(GAUGE_LIBRARY));
    ASSERT_TRUE(dll.IsLoaded());
    // The real library hands back every constant unchanged, so the defaults hold.
    LoadSensorIDConstants(dll);
    EXPECT_EQ(SensorIDs().PhotogateSensorID, 65);
    EXPECT_EQ(SensorIDs().SensorID98, 62);
    EXPECT_EQ(SensorIDs().SensorID67, 67);

    QList<std::int32_t> ids;
    dll.GetSensorList(ids);
    TVarNamesManager names;
    LoadSensorVarNames(dll, names);
    // Each sensor in the library's own list yields exactly one base name.
    EXPECT_EQ(names.BaseCount(), ids.size());

    // Channels are set through the bridge itself here, and each is put back to 0 after its check
    // so later checks see one sensor at a time.
    dll.SetChannelSensorID(6, 129);
    EXPECT_TRUE(AnySpecialSensor(dll));
    EXPECT_TRUE(IsSpecialSensorChannel(dll, 6));
    dll.SetChannelSensorID(6, 0);
    dll.SetChannelSensorID(2, 65);
    EXPECT_TRUE(OnlyEventSensorsConnected(dll));
    dll.SetChannelSensorID(2, 0);
}
