// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment window's layout pages: one tab per layout, divided into named panels
// by the layout's type, with free panels on "NORMAL" pages. Pages are known by the
// layout Index they were built for; the help and report sheets only by pointer, so no
// Index from a file can reach them. Main thread only.

#include "TFreePanel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <vector>

class QMenu;
class QSplitter;
class QWidget;

namespace qlx {

class TExpWindowParts;
class TFreePanel;
class TLayout;
class TView;
class TViewForm;
class TWorkBook;
struct TLayoutPanelInfo;
class TSplitPane;

class TLayoutPages : public QObject {
    Q_OBJECT
public:
    explicit TLayoutPages(TExpWindowParts& parts);
    ~TLayoutPages() override;

    // ILayoutForm
    void BuildLayoutPage(TLayout& layout);
    void CreateFreePanel(TLayout& layout, TLayoutPanelInfo& record);
    void PlaceView(TViewForm& window, int layoutIndex, const QString& position);

    // panel(i, place), or null; names are compared without regard to case.
    QWidget* Panel(int layoutIndex, const QString& place) const;
    QWidget* PageOf(int layoutIndex) const;
    QWidget* LastPageBuilt() const { return m_lastPage; }
    // The layout of the active tab (null on the fixed sheets).
    TLayout* ActiveLayout() const;
    bool ActiveLayoutHas2DView() const;
    void UpdateLineButton();

    void ResizeSplitPanels();
    void ShowPanelButtons(bool visible);
    void ShowTabCloseButtons(bool visible);
    void StorePanelGeometry();
    void StoreSplitPositions();

    // Free panels.
    void RequestClose(TFreePanel* panel);
    void CloseFreePanel();
    void ReArrange();
    void RenameLayoutTab();
    void CloseTab(int tabIndex);
    void TabChanged();
    // The variable editor's host while it is open (PlaceView with 99999 docks there).
    void SetVariableEditorHost(QWidget* host) { m_variableEditorHost = host; }

    // The buttons of the bottom bar.
    void NewLayoutClicked();
    void QuickExperimentClicked();
    // "增加线": the line editor over the 2-D views of the active layout.
    void LineEditorClicked();
    // Creates a layout with its views (the template picker's buttons).
    // A table or meter page binds its views to the columns there are unless the
    // caller binds them itself (`bind` false).
    void ApplyTemplate(const QString& style, const QString& variant, bool bind = true);
    // Binds new views to the workbook's columns: a table shows them all, a chart
    // draws each over time, each meter shows the next one.
    void BindToColumns(TWorkBook& wb, const std::vector<TView*>& views);
    // Adds a free panel (and its view) to a "NORMAL" layout (the normal-view bar).
    void NewPanelInfo(TLayout& layout, int width, int height, const QString& style, const QString& captionPrefix,
                      const QString& viewType = QString());

    TFreePanel* PendingClose() const { return m_pendingPanel; }
    std::vector<TFreePanel*> FreePanelsOf(int layoutIndex) const;

private:
    // Panel ids are Index x 10000 + n in 32 bits.
    static constexpr int kMaxLayoutIndex = 99998;
    int freeLayoutIndex() const;
    struct TSplitEntry {
        QPointer<QWidget> panel;
        QPointer<TSplitPane> splitter;
        int role = 0;
        int layoutIndex = 0;
    };
    QWidget* newPanel(QWidget* parent, int index, const QString& suffix);
    bool isFixedTab(QWidget* page) const;
    int layoutIndexOfPage(QWidget* page) const;
    TLayout* layoutOfPage(QWidget* page) const;
    void keepFixedTabsLast();
    void purgeSplitEntries();
    int pageHeight() const;
    void showPanelMenu(TFreePanel* panel, const QPoint& at);
    TWorkBook* workbook() const;

    TExpWindowParts& m_p;
    std::map<QString, QPointer<QWidget>> m_panels; // lower-case name -> panel
    std::vector<TSplitEntry> m_splits;
    QPointer<QWidget> m_lastPage;
    QPointer<QWidget> m_variableEditorHost;
    QPointer<TFreePanel> m_pendingPanel;
    QString m_pendingView;
    QMenu* m_panelMenu = nullptr;
};

} // namespace qlx
