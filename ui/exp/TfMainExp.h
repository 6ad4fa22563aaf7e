// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment window: a frame the start window creates inside its view panel when
// an experiment is begun, opened or imported, and frees when it is closed. It owns the
// process-wide workbook while it lives and is the workbook's ILayoutForm.
//
// Threads: everything here runs on the main thread. The acquisition thread reaches
// the window only through RunOnMainThread with the run number it belongs to, so an
// event of an earlier run is dropped.

#include "engine/workbook/ILayoutForm.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStatusBar;

namespace qlx {

class TExpWindowParts;
class TWorkBook;
struct TWorkBookSetup;

// What the experiment window touches of the start window. Any member may be null.
struct TExperimentHost {
    QWidget* TitlePanel = nullptr;    // the title bar (the caption toggle shows/hides it)
    QLabel* ExperimentName = nullptr; // lblexprname (RenameExperiment edits it)
    QLabel* TitleImage = nullptr;     // Image (LoadTitleLogo sets its picture)
    // Called when the set-up begins its wait for the collector to settle: everything
    // of the host that the set-up touches (the title picture) is in place by then.
    std::function<void()> Settling;
    // The start window's status bar: the class view counts its viewers there.
    QStatusBar* StatusBar = nullptr;
};

class TfMainExp : public QWidget, public ILayoutForm {
    Q_OBJECT
public:
    explicit TfMainExp(QWidget* parent = nullptr, const TExperimentHost& host = {});
    // Frees what DoneExperiment left; when the owner did not run it, ends the run and
    // frees the workbook without running events.
    ~TfMainExp() override;

    // The one experiment window, or null.
    static TfMainExp* Current();
    // True while set-up, tear-down or another pumping step runs: the start window must
    // then ignore keys, clicks and closing.
    static bool Busy();

    // Tests build the workbook over fakes; the program leaves it unset.
    using TWorkBookSetupFactory = std::function<TWorkBookSetup()>;
    static void SetWorkBookSetupFactory(TWorkBookSetupFactory factory);

    // Set-up (creates the workbook, timers, link-state event) and tear-down (stops the
    // run and the collector, then frees the workbook). The owner runs DoneExperiment
    // before it frees the window: it waits, and events run meanwhile.
    void Setup();
    void DoneExperiment();

    // Before the experiment is closed or replaced: true when it may go. Unsaved work is
    // offered for saving (Save / Don't save / Cancel); nothing is asked when there is
    // none. Save stops a run or a replay first, as the package holds a stopped run, and
    // a save that is cancelled or fails keeps the experiment.
    bool OfferToSave();
    // The save button's dialog and save; true when a package was written.
    bool SaveExperiment();

    // The start window's key forwarding; true when the key was one of the table's.
    bool HandleKey(int qtKey);
    // The function keys and the buttons they press, in recording or in replay (F7
    // presses pause during a run and the sample button otherwise, so it is listed
    // for both). The buttons' hints, the key handling and the guide's key table
    // all follow this one list.
    struct TFunctionKey {
        int Key;
        QPushButton* Button;
    };
    QList<TFunctionKey> FunctionKeys(bool replay) const;
    void RenameExperiment();
    // The title picture from the logo archive's member, or its fallback member when
    // the archive lacks it.
    void LoadTitleLogo(const QString& member, const QString& fallback = QString());
    // After the start window was resized.
    void ResizeSplitPanels();

    // View toggles (the pop-up menu and the start window's twins).
    void ShowCaption(bool on);
    void ShowSensors(bool on);
    void ShowControlPanel(bool on);
    void ShowAllBars();
    void HideAllBars();
    bool CaptionShown() const;
    bool SensorsShown() const;
    bool ControlPanelShown() const;

    bool Running() const;
    bool ReplayMode() const;

    // The link's connection-state event (also called once at set-up).
    void LinkStateChanged(bool connected);
    void RefreshSensorStrip();

    // ILayoutForm
    void AddLayoutPage(TLayout& layout) override;
    void AddPanel(TLayout& layout, TLayoutPanelInfo& panel) override;
    QObject* GetForm() override { return this; }
    void PlaceView(TViewForm& window, int layoutIndex, const QString& position) override;
    bool RemoveLayoutPage(const QString& layoutName) override;

    // Before a package save.
    void StorePanelGeometry();
    void StoreSplitPositions();
    // After a package was opened: the sampling controls from the property section.
    void ApplyStoredSampling();

    // The parts (controls, run control, pages); tests and the package code use it.
    TExpWindowParts& Parts() const { return *m_parts; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Keys that no control of the window took (in the program the start window
    // hands them on before any control sees them).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectControls();
    void refreshSensorTick();
    void hfsTick();
    void reflashTick();
    void sensorsClicked();
    void varEditClicked();
    void funcClicked();
    void runsClicked();
    void typedClicked();
    void predictClicked();
    // Enter keeps a sample with a typed value: the mode is on and no field has it.
    bool typedEnterKeeps() const;
    void drawPortImage(int state);
    // Tear-down steps, none of which runs events: the timers stop; the filter and
    // the link no longer call in; the workbook and the experiment's objects go.
    void stopTimers();
    void detachEvents();
    void releaseExperiment();

    std::unique_ptr<TExpWindowParts> m_parts;
};

// The title picture of the interface language `languageIndex` (TGlobals::LanguageIndex)
// from the logo archive beside the program; nothing changes when there is none.
void LoadLanguageTitleLogo(QLabel* image, int languageIndex);

} // namespace qlx
