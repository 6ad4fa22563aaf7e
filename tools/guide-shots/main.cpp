// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The user guide's pictures, taken from the program itself: the start window and the
// experiment window at 1024 x 768 in one language, against the collector emulator
// (a force sensor on channel 1), through a short lesson with a pause, and the dialogs
// the guide describes, each saved as <out>/<name>.png. Run offscreen:
//
//   QT_QPA_PLATFORM=offscreen qlx-guide-shots PROGRAM-FOLDER zh|en|ru OUT-FOLDER
//
// Exit code 0 when every picture was written; otherwise the missing ones are named
// on standard error.

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "chart/TRt2DGraph.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/controller/TFrm2DChartController.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/dialogs/TFrm2DLineAdd.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TAcquireThreadControl.h"
#include "engine/workbook/TRunList.h"
#include "engine/workbook/TWorkBook.h"
#include "readout/TFMain.h"
#include "ui/TdmLanguages.h"
#include "ui/TfMain.h"
#include "ui/dialogs/TFrmRuns.h"
#include "ui/dialogs/TFrmTriggerEdit.h"
#include "ui/dialogs/TFrmTypedSampling.h"
#include "ui/dialogs/TFrmTypedValue.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/exp/TSensorStrip.h"
#include "ui/exp/TfMainExp.h"
#include "ui/import/uImportActions.h"
#include "ui/package/uPackageActions.h"
#include "ui/report/TfReportEditor.h"
#include "ui/views/TFGridViewForm.h"
#include "widgets/TScriptedSeams.h"

using namespace qlx;

namespace {

// A force that swings to and fro every two seconds, as a spring-mass lesson shows it.
// The emulator's samples depend on their number alone; its stream halts at the
// counts where the lesson pauses, goes on, stops or takes a typed-value point, and
// what the sensor strip shows
// between runs is the last sample's value: every build takes the same pictures,
// however fast the machine is.
const char kScenario[] = R"({
  "firmware": "3.50 guide",
  "holdAt": [25, 35, 40, 60, 70],
  "valuesFromStream": true,
  "sensors": [
    { "channel": 1, "id": 3, "rangeMin": -50, "rangeMax": 50,
      "wave": { "shape": "sine", "offset": 2048, "amplitude": 900, "period": 2, "noise": 12 } }
  ]
})";

const QStringList kPictures = {"settings",   "template",  "main",       "lesson-run",   "chart",
                               "controller", "formula",   "gdm",        "save",         "report",
                               "siphon",     "trigger",   "prediction", "typed-setup",  "typed-ask",
                               "typed",      "fit-range", "residuals",  "manual-model", "straighten"};

bool pumpUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

// The quick experiment samples every 100 ms; time keys are in microseconds.
constexpr std::uint32_t kSampleUs = 100'000;

// The collector emulator's stream, driven sample by sample: it halts at the
// scenario's hold counts, and the lesson acts only once the program has taken every
// sample sent before the halt.
class TPacedStream {
public:
    explicit TPacedStream(QProcess& emulator)
        : m_emulator(emulator)
    { }

    // Waits until the stream stands at `samples` and the program has taken the last
    // of them (recorded, or dropped in a pause).
    bool ReachHold(std::uint64_t samples)
    {
        const QByteArray held = "held samples=" + QByteArray::number(static_cast<qulonglong>(samples));
        bool halted = false;
        const bool reached = pumpUntil(
            [&] {
                while (!halted && m_emulator.canReadLine())
                    halted = m_emulator.readLine().trimmed() == held;
                return halted && CurrentTime() == (samples - 1) * kSampleUs;
            },
            20000);
        if (!reached) {
            std::fprintf(stderr, "guide shots: the stream did not reach sample %llu\n",
                         static_cast<unsigned long long>(samples));
            return false;
        }
        // The frame whose time the acquisition shows is still on its way through the
        // filter for a moment.
        pumpFor(200);
        return true;
    }
    void Release() { m_emulator.write("release\n"); }

private:
    static std::uint64_t CurrentTime()
    {
        TWorkBook* book = CurrentWorkBook();
        auto* control = book ? dynamic_cast<TAcquireThreadControl*>(book->Acquisition()) : nullptr;
        return control ? control->Thread().CurrentTime() : 0;
    }

    QProcess& m_emulator;
};

int languageIndex(const QString& code)
{
    if (code == QLatin1String("zh"))
        return 0;
    if (code == QLatin1String("ru"))
        return 2;
    return 1;
}

class TShots {
public:
    TShots(QString out)
        : m_out(std::move(out))
    { }

    // Layouts and charts settle over several passes of the event loop, more of them
    // on a busy machine, and a chart looks for a free corner for its legend every
    // half second: the picture is taken once it has stood still for longer than that.
    void Save(QWidget& widget, const QString& name)
    {
        QImage picture;
        int unchanged = 0;
        for (int attempt = 0; attempt < 60 && unchanged < 3; ++attempt) {
            pumpFor(250);
            QImage now = widget.grab().toImage();
            unchanged = now == picture ? unchanged + 1 : 0;
            picture = std::move(now);
        }
        if (picture.save(m_out + u'/' + name + QStringLiteral(".png"), "PNG"))
            m_taken.insert(name);
        else
            std::fprintf(stderr, "guide shots: cannot write %s\n", qPrintable(name));
    }
    bool Taken(const QString& name) const { return m_taken.contains(name); }

private:
    QString m_out;
    QSet<QString> m_taken;
};

// The fit tools on the force: a parabola fitted on a selection about one of its
// peaks (by keys, as the guide tells), drawn on dashed beyond it, with its results
// in the legend and its residuals under the graph; then the manual model and the
// straightening dialogs, pictured and closed by the seams.
void ShowFitTools(TFrame2DChart& frame, TFrm2DChartController& lines, QWidget& page, TShots& shots)
{
    int force = -1;
    for (int slot = 0; slot < TSerieManager::kSlots && force < 0; ++slot)
        if (frame.FindViewIndex(slot) >= 0)
            force = slot;
    TRtSeries* series = force >= 0 ? frame.Manager()->SeriesOf(force) : nullptr;
    if (!series || series->XData()->Count() < 40)
        return;
    // The highest point of the first two seconds, and a quarter period about it.
    int peak = 0;
    for (int i = 0; i < series->XData()->Count() && series->XData()->GetValue(i) < 2.0; ++i)
        if (series->YData()->GetValue(i) > series->YData()->GetValue(peak))
            peak = i;
    double step = series->XData()->GetValue(1) - series->XData()->GetValue(0);
    const int half = std::max(3, int(0.25 / std::max(step, 1e-3)));
    lines.SelectSlot(force);
    frame.GraphKey(Qt::Key_Home, Qt::NoModifier);
    for (int i = 0; i < std::max(0, peak - half); ++i)
        frame.GraphKey(Qt::Key_Right, Qt::NoModifier);
    for (int i = 0; i < 2 * half; ++i)
        frame.GraphKey(Qt::Key_Right, Qt::ShiftModifier);
    lines.FitByKind(fkParabolic, -1);
    const int fit = lines.SelectedSlot();
    frame.SetFitExtended(fit, true);
    frame.SetFitInLegend(fit, true);
    frame.GraphKey(Qt::Key_Escape, Qt::NoModifier);
    frame.SetActiveFit(fit);
    shots.Save(page, QStringLiteral("fit-range"));
    frame.ShowResiduals(fit);
    shots.Save(frame, QStringLiteral("residuals"));
    lines.SelectSlot(force);
    lines.ManualModel();
    lines.SelectSlot(force);
    lines.Straighten();
}

} // namespace

int main(int argc, char** argv)
{
    // The windows are laid out for a 1024 x 768 screen, a school projector's: the
    // offscreen platform gets one of that size (and 96 dpi) instead of its default.
    QTemporaryDir screenDir;
    if (screenDir.isValid() &&
        (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")) {
        QFile screen(screenDir.filePath(QStringLiteral("screen.json")));
        if (screen.open(QIODevice::WriteOnly) &&
            screen.write(R"({"screens": [{"name": "classroom", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") > 0) {
            screen.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    // A text cursor that blinks would be caught on or off at random: it stays on.
    QApplication::setCursorFlashTime(0);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: qlx-guide-shots PROGRAM-FOLDER zh|en|ru OUT-FOLDER\n");
        return 2;
    }
    const QString bin = QDir(args[1]).absolutePath();
    const int language = languageIndex(args[2]);
    const QString& out = args[3];
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "guide shots: cannot make %s\n", qPrintable(out));
        return 1;
    }

    QTemporaryDir data;
    if (!data.isValid())
        return 1;
    InitGlobalPaths(bin, data.path());
    {
        QFile setup(Globals().SetupIniPath());
        if (!setup.open(QIODevice::WriteOnly))
            return 1;
        // The languages as the shipped setup.ini offers them; the collector on the
        // emulator's serial line.
        setup.write(
            QStringLiteral("[Config]\r\nInterface=2\r\n[Language]\r\nActive=%1\r\nName=%2\r\nDirect=CHS|ENG|RUS\r\n")
                .arg(language)
                .arg(QString::fromUtf8("\u4e2d\u6587|English|\u0420\u0443\u0441\u0441\u043a\u0438\u0439"))
                .toUtf8());
    }
    QFile scenario(data.filePath(QStringLiteral("scenario.json")));
    if (!scenario.open(QIODevice::WriteOnly) || scenario.write(kScenario) < 0)
        return 1;
    scenario.close();

    QProcess emulator;
    emulator.setProcessChannelMode(QProcess::SeparateChannels);
    emulator.start(bin + QStringLiteral("/collector-emulator"), {QStringLiteral("--scenario"), scenario.fileName()});
    if (!emulator.waitForStarted(10000) || !pumpUntil([&] { return emulator.canReadLine(); }, 20000)) {
        std::fprintf(stderr, "guide shots: the collector emulator did not start\n");
        return 1;
    }
    qputenv("PORTLINK_SERIAL_PORT", emulator.readLine().trimmed());
    TPacedStream stream(emulator);
    // A new report is dated: with the sources' date, every build draws the same.
    if (const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH"); !epoch.isEmpty())
        TfReportEditor::SetOutlineDate(QDateTime::fromSecsSinceEpoch(epoch.toLongLong(), Qt::UTC).date());

    // Messages are kept, not shown; a question is answered No (no save before the run).
    TRecordingMessageSink sink(false);
    TShots shots(out);
    int exitCode = 0;
    if (InitApplicationObjects() != TStartupResult::Ready) {
        std::fprintf(stderr, "guide shots: the program did not start\n");
        exitCode = 1;
    } else {
        auto languages = std::make_unique<TdmLanguages>();
        languages->SetActiveLanguage(TdmLanguages::DispatcherLanguage(language));
        InstallExperimentPackage();
        InstallStoredDataImport();

        // Each dialog the guide shows is pictured where the program opens it, then
        // closed as Cancel would (the template picker takes the button asked for).
        const std::map<QString, QString> dialogs = {{"FrmAppConfig", "settings"},   {"FrmTemplate", "template"},
                                                    {"FrmEquation", "formula"},     {"FrmGdmConfig", "gdm"},
                                                    {"FrmDoSave", "save"},          {"FrmManualModel", "manual-model"},
                                                    {"FrmStraighten", "straighten"}};
        QString templateButton;
        int typedPoints = 0;
        // While the typed values are asked for, the stream stands at a hold: the
        // answer lets the next sample go, and that sample is the point taken.
        bool releaseOnTypedValue = false;
        TScriptedSeams seams;
        seams.onModal = [&](QDialog& dialog) {
            dialog.show();
            pumpFor(100);
            const QString name = dialog.objectName();
            if (const auto it = dialogs.find(name); it != dialogs.end() && !shots.Taken(it->second))
                shots.Save(dialog, it->second);
            int result = QDialog::Rejected;
            if (name == QLatin1String("FrmTemplate") && !templateButton.isEmpty()) {
                if (auto* button = dialog.findChild<QAbstractButton*>(templateButton))
                    button->click();
                result = QDialog::Accepted;
            } else if (name == QLatin1String("FrmLineList") || name == QLatin1String("FrmCustomGrid")) {
                result = QDialog::Accepted; // every sensor or column, as the chooser opens
            } else if (auto* runs = qobject_cast<TFrmRuns*>(&dialog)) {
                // The run just made is kept; with two kept, the list is shown.
                if (runs->btnKeep->isEnabled())
                    runs->btnKeep->click();
                if (runs->lstRuns->count() >= 2)
                    shots.Save(dialog, QStringLiteral("runs-dialog"));
                result = QDialog::Accepted;
            } else if (auto* trigger = qobject_cast<TFrmTriggerEdit*>(&dialog)) {
                // A trigger on the force that keeps the thousand points before it; the
                // picture only: the dialog is left as Cancel leaves it.
                trigger->SensorTrigger()->setChecked(true);
                trigger->ChannelBox()->setCurrentIndex(0);
                trigger->ValueEdit()->setText(QStringLiteral("2.00"));
                trigger->BeforeBox()->setValue(1000);
                shots.Save(dialog, QStringLiteral("trigger"));
            } else if (auto* typed = qobject_cast<TFrmTypedSampling*>(&dialog)) {
                // A volume in millilitres, as for Boyle's law.
                typed->edtName->setText(QStringLiteral("V"));
                typed->edtUnit->setText(QStringLiteral("mL"));
                shots.Save(dialog, QStringLiteral("typed-setup"));
                typed->btnOK->click();
                result = dialog.result();
            } else if (auto* ask = qobject_cast<TFrmTypedValue*>(&dialog)) {
                ++typedPoints;
                ask->edtValue->setText(QString::number(20 - 2 * typedPoints));
                if (typedPoints == 3)
                    shots.Save(dialog, QStringLiteral("typed-ask"));
                if (releaseOnTypedValue)
                    stream.Release();
                ask->btnOK->click();
                result = dialog.result();
            } else if (auto* lines = qobject_cast<TFrm2DLineAdd*>(&dialog)) {
                // The force against time, as a teacher adds it with this editor.
                lines->cbViews->setCurrentIndex(0);
                lines->cbx->setCurrentIndex(0);
                lines->cby->setCurrentIndex(0);
                lines->SuggestName();
                lines->AddClick();
            }
            dialog.hide();
            return result;
        };

        {
            TfMain main(&languages->Skin());
            main.SetQuitHandler([] {});
            main.resize(1024, 768);
            main.show();
            TfMainExp* exp = main.ExperimentWindow();
            if (!exp) {
                exitCode = 1;
            } else {
                TExpWindowParts& p = exp->Parts();
                // After a stop the strip goes on showing the run's last value until
                // the program next asks the collector for its values, and is blank
                // while it waits for the answer: the pictures wait for the answer.
                const auto stripShowsAValue = [&] {
                    if (!pumpUntil(
                            [&] {
                                return !exp->Running() && p.Live.Raw(1).has_value() &&
                                       !p.Strip->Channel(1).value->text().isEmpty();
                            },
                            5000)) {
                        std::fprintf(stderr, "guide shots: the sensor strip shows no value\n");
                        exitCode = 1;
                    }
                };
                pumpUntil([&] { return p.Strip && !p.Strip->Channel(1).name->text().isEmpty(); }, 5000);
                main.actParame->trigger();

                // Two pages: the quick experiment's graph, and a table of every column
                // beside a graph of the force.
                p.btnFast->click();
                QWidget* graphPage = p.pgcLayouts->currentWidget();
                const auto applyTemplate = [&](const char* button) {
                    templateButton = QString::fromLatin1(button);
                    p.btnNew->click();
                    templateButton.clear();
                    pumpFor(200);
                    return p.pgcLayouts->currentWidget();
                };
                QWidget* tablePage = applyTemplate("RzBitBtn6");
                if (auto* table = tablePage->findChild<TFGridViewForm*>())
                    if (auto* columns = table->findChild<QToolButton*>(QStringLiteral("spColSet")))
                        columns->click();
                p.btnLine->click();

                // A run with a pause: the gap shows in the graph. 2.5 s, a second's
                // pause, 2.5 s more.
                p.btnStart->click();
                if (!pumpUntil([&] { return exp->Running(); }, 5000))
                    std::fprintf(stderr, "guide shots: the run did not start\n");
                if (!stream.ReachHold(25))
                    exitCode = 1;
                p.btnPause->click();
                stream.Release();
                if (!stream.ReachHold(35))
                    exitCode = 1;
                p.btnStart->click();
                stream.Release();
                if (!stream.ReachHold(40))
                    exitCode = 1;
                stream.Release();
                if (!stream.ReachHold(60))
                    exitCode = 1;
                p.BtnStop->click();
                pumpUntil([&] { return !exp->Running(); }, 5000);
                stripShowsAValue();

                p.pgcLayouts->setCurrentWidget(graphPage);
                shots.Save(main, QStringLiteral("main"));
                p.pgcLayouts->setCurrentWidget(tablePage);
                shots.Save(main, QStringLiteral("lesson-run"));

                p.pgcLayouts->setCurrentWidget(graphPage);
                pumpFor(200);
                if (auto* frame = graphPage->findChild<TFrame2DChart*>()) {
                    frame->Button(QStringLiteral("sbAutoSize"))->click();
                    shots.Save(*frame, QStringLiteral("chart"));
                    if (QToolButton* manager = frame->Button(QStringLiteral("sbConfig"));
                        manager && manager->isEnabled()) {
                        manager->click();
                        shots.Save(*graphPage, QStringLiteral("controller"));
                        if (TFrm2DChartController* lines = frame->Controller())
                            ShowFitTools(*frame, *lines, *graphPage, shots);
                    }
                }

                // Runs side by side: the run above kept, a second run made and kept.
                p.btnRuns->click();
                p.btnStart->click();
                if (pumpUntil([&] { return exp->Running(); }, 5000)) {
                    // 4 s: through the holds on the way.
                    for (const std::uint64_t hold : {25, 35}) {
                        if (!stream.ReachHold(hold))
                            exitCode = 1;
                        stream.Release();
                    }
                    if (!stream.ReachHold(40))
                        exitCode = 1;
                    p.BtnStop->click();
                    pumpUntil([&] { return !exp->Running(); }, 5000);
                    stripShowsAValue();
                }
                p.btnRuns->click();
                p.pgcLayouts->setCurrentWidget(graphPage);
                pumpFor(300);
                if (auto* frame = graphPage->findChild<TFrame2DChart*>())
                    frame->Button(QStringLiteral("sbAutoSize"))->click();
                shots.Save(main, QStringLiteral("runs"));

                p.btnFunc->click();
                p.btnGDM->click();
                p.btnTrigger->click();
                p.btnMould->click();

                p.btnReport->click();
                if (pumpUntil([&] { return p.pgcLayouts->currentWidget() == p.tabReport; }, 20000))
                    shots.Save(main, QStringLiteral("report"));

                // The prediction: a curve drawn by hand on a graph page of its own, then
                // the run beside it. The runs from here on replace the recorded rows.
                sink.saveAnswer = TSaveAnswer::DontSave;
                p.btnFast->click();
                QWidget* predictPage = p.pgcLayouts->currentWidget();
                pumpFor(300);
                if (auto* frame = predictPage->findChild<TFrame2DChart*>()) {
                    p.btnPredict->click();
                    QWidget* world = frame->Graph()->DrawingWorld();
                    const auto mouse = [world](QEvent::Type type, int i) {
                        // A force expected to rise and level off.
                        const double t = i / 40.0;
                        const QPoint at(world->width() / 12 + static_cast<int>(world->width() * 0.8 * t),
                                        static_cast<int>(world->height() * (0.85 - 0.55 * (1 - (1 - t) * (1 - t)))) +
                                            (i % 3 == 0 ? 2 : 0));
                        QMouseEvent event(type, QPointF(at), QPointF(world->mapToGlobal(at)),
                                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                          Qt::NoModifier);
                        QApplication::sendEvent(world, &event);
                    };
                    mouse(QEvent::MouseButtonPress, 0);
                    for (int i = 1; i <= 40; ++i)
                        mouse(QEvent::MouseMove, i);
                    mouse(QEvent::MouseButtonRelease, 40);
                    p.btnStart->click();
                    if (pumpUntil([&] { return exp->Running(); }, 5000)) {
                        if (!stream.ReachHold(25))
                            exitCode = 1;
                        p.BtnStop->click();
                        pumpUntil([&] { return !exp->Running(); }, 5000);
                    }
                    pumpFor(300);
                    shots.Save(main, QStringLiteral("prediction"));
                }

                // Samples with a typed value: the name and unit once, then a few points
                // each with its value, on a page of a table and a graph of their own
                // (the kept runs above would crowd them).
                if (TWorkBook* wb = CurrentWorkBook())
                    while (!wb->Runs().Empty())
                        wb->DeleteRun(wb->Runs().Items().front().Number);
                QWidget* typedPage = applyTemplate("RzBitBtn6");
                p.btnTyped->click();
                // The first point starts the stream and takes its first sample; the
                // others are taken at the holds, and the stream stops at the last hold,
                // so that the points and the strip's value are the same in every build.
                const auto takeTypedPoint = [&] {
                    if (!pumpUntil([&] { return p.btnHand->isEnabled(); }, 5000)) {
                        std::fprintf(stderr, "guide shots: no typed-value sample could be taken\n");
                        exitCode = 1;
                        return;
                    }
                    p.btnHand->click();
                };
                takeTypedPoint();
                releaseOnTypedValue = true;
                for (const std::uint64_t hold : {25, 35, 40, 60}) {
                    if (!stream.ReachHold(hold))
                        exitCode = 1;
                    takeTypedPoint();
                }
                releaseOnTypedValue = false;
                if (!stream.ReachHold(70))
                    exitCode = 1;
                p.BtnStop->click();
                pumpUntil([&] { return !exp->Running(); }, 5000);
                stripShowsAValue();
                p.pgcLayouts->setCurrentWidget(typedPage);
                pumpFor(300);
                if (auto* frame = typedPage->findChild<TFrame2DChart*>())
                    frame->Button(QStringLiteral("sbAutoSize"))->click();
                shots.Save(main, QStringLiteral("typed"));
            }
        }
        TfMain::SetPackageOpener({});
        TfMain::SetStoredDataImporter({});
        languages.reset();
    }
    for (const TRecordingMessageSink::Shown& message : sink.shown)
        std::fprintf(stderr, "guide shots: the program said: %s\n", qPrintable(message.text));
    FreeApplicationObjects();
    // Siphon is a program of its own: its window comes after QLX has let go of the
    // link and the transport library.
    if (exitCode == 0) {
        TFMain siphon;
        siphon.show();
        shots.Save(siphon, QStringLiteral("siphon"));
    }
    emulator.kill();
    emulator.waitForFinished(5000);
    qunsetenv("PORTLINK_SERIAL_PORT");
    ReleaseGlobalPaths();

    for (const QString& name : kPictures)
        if (!shots.Taken(name)) {
            std::fprintf(stderr, "guide shots: no picture %s.png\n", qPrintable(name));
            exitCode = 1;
        }
    return exitCode;
}
