// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Everything the experiment window is made of: its controls, timers, menus and run
// state, and the three helpers that work on them (sensor strip, run control, layout
// pages). Main thread only.

#include <QCoreApplication>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "engine/sensors/TLiveReadings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;

class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedLayout;
class QTabWidget;
class QTextBrowser;
class QTimer;
class QWidget;

namespace qlx {

class TfMainExp;
class TSensorStrip;
class TRunControl;
class TLayoutPages;
class TRunBar;
class TExpViewWindowFactory;
class TfReportEditor;
class TClassViewShare;
class TProjectorMode;
struct TExperimentHost;

class TExpWindowParts {
    Q_DECLARE_TR_FUNCTIONS(qlx::TExpWindowParts)

public:
    TExpWindowParts(TfMainExp& window, const TExperimentHost& host);
    ~TExpWindowParts();

    TfMainExp& Window;
    QPointer<QWidget> HostTitlePanel;
    QPointer<QLabel> HostExperimentName;
    QPointer<QLabel> HostTitleImage;
    std::function<void()> HostSettling;

    // Sensor strip.
    QFrame* PnlSensors = nullptr;
    TSensorStrip* Strip = nullptr;
    QLabel* imgPort = nullptr;
    QPushButton* btnZD = nullptr;
    QPushButton* btnGDM = nullptr;
    QPushButton* btnSensors = nullptr;
    QPushButton* btnTrigger = nullptr;
    QPushButton* btnTolvane = nullptr;

    // Control bar.
    QFrame* PnlControlPanel = nullptr;
    QPushButton* btnFast = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnLine = nullptr;
    QPushButton* btnFunc = nullptr;
    QPushButton* BtnVarEdit = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnPause = nullptr;
    QPushButton* btnHand = nullptr;
    QStackedLayout* PauseHandStack = nullptr; // btnPause and btnHand share one place
    QPushButton* BtnStop = nullptr;
    QPushButton* btnReport = nullptr;
    QPushButton* btnMould = nullptr;
    QPushButton* btnToReplay = nullptr;
    QPushButton* btnRuns = nullptr;    // the runs kept side by side
    QPushButton* btnTyped = nullptr;   // samples with a typed value
    QPushButton* btnPredict = nullptr; // the expected curve, drawn before the run
    QPushButton* btnProjector = nullptr;
    QRadioButton* rbTime = nullptr;
    QRadioButton* rbCount = nullptr;
    QComboBox* cbRule = nullptr;
    QComboBox* cbShowFreq = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblTotal = nullptr;

    // Replay bar.
    QFrame* PnlReplayPanel = nullptr;
    QPushButton* ReplayStart = nullptr;
    QPushButton* ReplayPause = nullptr;
    QPushButton* ReplayStop = nullptr;
    QPushButton* btnToCollect = nullptr;
    QSlider* replayspeedctrl = nullptr;
    TRunBar* ReplayShow = nullptr;
    QProgressBar* ReplayProcess = nullptr;

    // Pages; the two fixed sheets are known by pointer only.
    QTabWidget* pgcLayouts = nullptr;
    QWidget* tabHelp = nullptr;
    QTextBrowser* WebBrowser = nullptr;
    QWidget* tabReport = nullptr;
    TfReportEditor* Report1 = nullptr; // the report editor on tabReport
    // Set by btnReport: only a generated report is stored with the package.
    bool reportGenerated = false;
    // The folder the open experiment was read from; empty for a new experiment.
    QString experimentFolder;

    QTimer* TimerRefreshSensor = nullptr;
    // The sensors' readings between runs, asked for on each strip refresh.
    TLiveReadings Live;
    QTimer* TimerReflash = nullptr;
    QTimer* TimerHFS = nullptr;
    QTimer* TimerReplay = nullptr;
    QTimer* TimerCloseLayputPanel = nullptr;

    QMenu* PopMain = nullptr;
    QAction* AcShowCaption = nullptr;
    QAction* AcShowSensors = nullptr;
    QAction* AcShowControlPanel = nullptr;
    QAction* AcShowAll = nullptr;
    QAction* AcHideAll = nullptr;
    QAction* PopSeparator = nullptr;
    QAction* NReArrange = nullptr;
    // "分享到课堂": on while the run is shared with the pupils' browsers.
    QAction* AcClassView = nullptr;

    // Run state.
    bool running = false;
    bool paused = false;
    bool firstRun = true;
    bool replayMode = false;
    bool setUp = false;
    bool done = false;
    // The collector's state last told to a screen reader: -1 none yet, 0 gone, 1 there.
    int linkAnnounced = -1;

    std::unique_ptr<TExpViewWindowFactory> Factory;
    std::unique_ptr<TRunControl> Run;
    std::unique_ptr<TLayoutPages> Pages;
    std::unique_ptr<TClassViewShare> ClassView;
    // Last, so that it leaves the mode while the controls it changed are still there.
    std::unique_ptr<TProjectorMode> Projector;
};

} // namespace qlx
