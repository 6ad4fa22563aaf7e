// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLayoutPages.h"

#include "TExpViewWindowFactory.h"
#include "TExpWindowParts.h"
#include "TFreePanel.h"
#include "TNormalViewBar.h"
#include "TSplitPane.h"
#include "TTemplatePicker.h"
#include "TfMainExp.h"
#include "chartview/dialogs/TFrm2DLineAdd.h"
#include "chartview/dialogs/TFrmLineList.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/startup/TAppObjects.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/T1DSerie.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TLayouts.h"
#include "engine/workbook/TSerieLineColor.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TViewKinds.h"
#include "engine/workbook/TWorkBook.h"
#include "uExpHelpers.h"
#include "ui/media/TMediaPanels.h"
#include "widgets/uSeams.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace qlx {

namespace {
// Builds the lower-case key under which m_panels stores a panel, so lookups ignore case. For
// example, panelKey(3, "LEFT") gives "pl_3_left", the same key that newPanel stores for index 3
// with the suffix "_LEFT". A free panel named "pl_3_5" is likewise found with place "5".
QString panelKey(int index, const QString& place)
{
    return (QStringLiteral("pl_") + QString::number(index) + QLatin1Char('_') + place).toLower();
}
// Set on every layout page that BuildLayoutPage makes. The help and report sheets never carry it,
// so layoutIndexOfPage gives -1 for them.
constexpr const char* kLayoutIndexProperty = "LayoutIndex";
// Compared only, never followed: which layout object a page was built for.
constexpr const char* kLayoutObjectProperty = "LayoutObject";
} // namespace

TLayoutPages::TLayoutPages(TExpWindowParts& parts)
    : m_p(parts)
{ }
TLayoutPages::~TLayoutPages() = default;

// Asks CurrentWorkBook on each call rather than keeping a pointer, so the result can be null.
// Every caller checks for that before using the workbook.
TWorkBook* TLayoutPages::workbook() const
{
    return CurrentWorkBook();
}

bool TLayoutPages::isFixedTab(QWidget* page) const
{
    // A null page is never a fixed tab. Without this test, two null pointers in the parts would
    // compare equal.
    return page && (page == m_p.tabHelp || page == m_p.tabReport);
}

// Gives -1 for null, for the help and report sheets, and for a page without the index property.
// Callers treat -1 as "not a layout page".
int TLayoutPages::layoutIndexOfPage(QWidget* page) const
{
    if (!page || isFixedTab(page))
        return -1;
    const QVariant v = page->property(kLayoutIndexProperty);
    return v.isValid() ? v.toInt() : -1;
}

// Takes the first tab whose stored index matches. When a file repeats an Index, this finds the
// earlier page. BuildLayoutPage therefore also compares the layout object before it reuses a page.
QWidget* TLayoutPages::PageOf(int layoutIndex) const
{
    for (int i = 0; i < m_p.pgcLayouts->count(); ++i) {
        QWidget* page = m_p.pgcLayouts->widget(i);
        if (!isFixedTab(page) && layoutIndexOfPage(page) == layoutIndex)
            return page;
    }
    return nullptr;
}

// A panel that has been deleted but not yet purged has a null pointer in its entry, so this gives
// nullptr for it just as for a missing key.
QWidget* TLayoutPages::Panel(int layoutIndex, const QString& place) const
{
    const auto it = m_panels.find(panelKey(layoutIndex, place));
    return it == m_panels.end() ? nullptr : it->second.data();
}

int TLayoutPages::pageHeight() const
{
    // The tab widget's height less a fixed 23 px, never below zero. A tab widget 20 px high gives
    // 0.
    return std::max(0, m_p.pgcLayouts->height() - 23);
}

// The object name keeps the suffix's case, but the map key is lower-cased. That is why "_Right" on
// a FOUR page and "_RIGHT" elsewhere are found by the same place name.
QWidget* TLayoutPages::newPanel(QWidget* parent, int index, const QString& suffix)
{
    auto* panel = new QFrame(parent);
    const QString name = QStringLiteral("pl_") + QString::number(index) + suffix;
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    // White in the light theme, the theme's page colour in the others.
    panel->setBackgroundRole(QPalette::Base);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(0, 0, 0, 0);
    // The map holds a guarded pointer. When the page is deleted the entry turns null, and
    // purgeSplitEntries drops it later.
    m_panels[name.toLower()] = panel;
    return panel;
}

// Each call either selects the existing page of this very layout or builds a new page. The new
// page is split according to layout.Type and its panels are registered in m_panels. Split panels
// that need resizing later are registered in m_splits.
void TLayoutPages::BuildLayoutPage(TLayout& layout)
{
    const int index = layout.Index;
    QWidget* page = PageOf(index);
    // The page of this very layout is only selected; a second layout repeating an
    // Index (a file can hold that) gets its own page rather than another's.
    if (page && page->property(kLayoutObjectProperty).value<quintptr>() == reinterpret_cast<quintptr>(&layout)) {
        // Remembered so that NewLayoutClicked can bring this page forward after its dialog closes.
        m_lastPage = page;
        m_p.pgcLayouts->setCurrentWidget(page);
        return;
    }
    page = new QWidget;
    page->setProperty(kLayoutIndexProperty, index);
    page->setProperty(kLayoutObjectProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&layout)));
    m_p.pgcLayouts->addTab(page, layout.Name);
    m_p.pgcLayouts->tabBar()->setTabToolTip(m_p.pgcLayouts->indexOf(page), layout.Name);
    m_lastPage = page;
    // Drops entries left by pages closed earlier before new entries are added.
    purgeSplitEntries();

    const int W = m_p.Window.width();
    const int H = pageHeight();
    // Split sizes come from files: keep them to what a page can show.
    const int position = std::clamp(layout.Position, 0, 10000);
    const QString type = layout.Type.toUpper();
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    const auto styleSplitter = [](QSplitter* s, int handle) {
        s->setHandleWidth(handle);
        s->setChildrenCollapsible(false);
        // NORMAL pages call this too and then override the collapsible setting and the handle
        // colour.
        s->setStyleSheet(QStringLiteral("QSplitter::handle { background: #6AB8E6; }"));
    };

    if (type == QLatin1String("LR") || type == QLatin1String("TB")) {
        const bool lr = type == QLatin1String("LR");
        QWidget* first = newPanel(page, index, lr ? QStringLiteral("_LEFT") : QStringLiteral("_TOP"));
        QWidget* second = newPanel(page, index, lr ? QStringLiteral("_RIGHT") : QStringLiteral("_BOTTOM"));
        auto* s = new TSplitPane(lr ? Qt::Horizontal : Qt::Vertical, page, first, second);
        styleSplitter(s, 2);
        root->addWidget(s);
        // The roles read by ResizeSplitPanels are these: 1 sets the width from w, 2 sets the
        // height from h, and 3 sets the width from h. An LR split is registered with role 1 and a
        // TB split with role 2.
        m_splits.push_back({first, s, lr ? 1 : 2, index});
        // Worked example: a window 800 px wide holding an LR page with Position 0 gives a left
        // side of 400 px. With Position 250, it gives 250 px.
        s->SetFirstSize(position > 0 ? position : (lr ? W / 2 : H / 2));
    } else if (type == QLatin1String("LR2")) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        root->addLayout(row);
        QWidget* left = newPanel(page, index, QStringLiteral("_LEFT"));
        QWidget* right = newPanel(page, index, QStringLiteral("_RIGHT"));
        row->addWidget(left, 1);
        row->addWidget(right);
        // The right column's width comes from the page height, not the window width: a page height
        // of 600 gives a right column 300 px wide. Role 3 in m_splits repeats this rule when the
        // window is resized.
        right->setFixedWidth(std::max(1, H / 2));
        QWidget* rightTop = newPanel(right, index, QStringLiteral("_RIGHTTOP"));
        QWidget* rightBottom = newPanel(right, index, QStringLiteral("_RIGHTBOTTOM"));
        right->layout()->addWidget(rightTop);
        right->layout()->addWidget(rightBottom);
        // Stretch goes to the bottom panel, so the fixed-height top panel keeps its size and the
        // bottom panel takes the rest.
        static_cast<QBoxLayout*>(right->layout())->setStretch(1, 1);
        rightTop->setFixedHeight(std::max(1, H / 2));
        m_splits.push_back({right, nullptr, 3, index});
        m_splits.push_back({rightTop, nullptr, 2, index});
    } else if (type == QLatin1String("FOUR")) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        root->addLayout(row);
        QWidget* left = newPanel(page, index, QStringLiteral("_LEFT"));
        QWidget* right = newPanel(page, index, QStringLiteral("_Right"));
        row->addWidget(left);
        row->addWidget(right, 1);
        // The left column is half the tab widget's width less 2 px, and at least 1 px. The right
        // column stretches into the rest.
        left->setFixedWidth(std::max(1, m_p.pgcLayouts->width() / 2 - 2));
        QWidget* lt = newPanel(left, index, QStringLiteral("_LEFTTOP"));
        QWidget* lb = newPanel(left, index, QStringLiteral("_LEFTBOTTOM"));
        QWidget* rt = newPanel(right, index, QStringLiteral("_RIGHTTOP"));
        QWidget* rb = newPanel(right, index, QStringLiteral("_RIGHTBOTTOM"));
        left->layout()->addWidget(lt);
        left->layout()->addWidget(lb);
        right->layout()->addWidget(rt);
        right->layout()->addWidget(rb);
        static_cast<QBoxLayout*>(left->layout())->setStretch(1, 1);
        static_cast<QBoxLayout*>(right->layout())->setStretch(1, 1);
        lt->setFixedHeight(std::max(1, H / 2));
        rt->setFixedHeight(std::max(1, H / 2));
        m_splits.push_back({left, nullptr, 1, index});
        m_splits.push_back({lt, nullptr, 2, index});
        m_splits.push_back({rt, nullptr, 2, index});
    } else if (type == QLatin1String("NORMAL")) {
        auto* s = new QSplitter(Qt::Horizontal, page);
        styleSplitter(s, 8);
        // Overrides styleSplitter: the left view bar may collapse, while the right panel is kept
        // from collapsing just below.
        s->setChildrenCollapsible(true);
        s->setStyleSheet(QStringLiteral("QSplitter::handle { background: #BDE0F4; }"));
        QWidget* left = newPanel(s, index, QStringLiteral("_LEFTNORMAL"));
        QWidget* right = newPanel(s, index, QStringLiteral("_RIGHTNORMAL"));
        delete right->layout(); // free panels are placed by hand
        s->setCollapsible(1, false);
        // The left strip starts 36 px wide and the right side takes the rest of the window width,
        // at least 1 px.
        s->setSizes({36, std::max(1, W - 36)});
        root->addWidget(s);
        // The view bar is given this object and the layout.
        auto* bar = new TNormalViewBar(left, *this, layout);
        left->layout()->addWidget(bar);
    } else {
        // "FULL", and any type a file may hold that this window does not know.
        root->addWidget(newPanel(page, index, QStringLiteral("_FULL")));
    }

    // Runs after every new page, because addTab appends after the help and report sheets.
    keepFixedTabsLast();
    m_p.pgcLayouts->setCurrentWidget(page);
}

void TLayoutPages::keepFixedTabsLast()
{
    QTabBar* bar = m_p.pgcLayouts->tabBar();
    const int last = m_p.pgcLayouts->count() - 1;
    // With the report sheet shown, the report moves to the end and help goes just before it.
    // Otherwise help alone goes to the end. The order of these two moves matters: moving help
    // first would be undone by moving the report.
    if (m_p.pgcLayouts->isTabVisible(m_p.pgcLayouts->indexOf(m_p.tabReport))) {
        bar->moveTab(m_p.pgcLayouts->indexOf(m_p.tabReport), last);
        bar->moveTab(m_p.pgcLayouts->indexOf(m_p.tabHelp), last - 1);
    } else {
        bar->moveTab(m_p.pgcLayouts->indexOf(m_p.tabHelp), last);
    }
    // The help and report sheets never show a close button, whatever ShowTabCloseButtons or
    // TabChanged did before.
    for (QWidget* fixed : {m_p.tabHelp, m_p.tabReport}) {
        const int i = m_p.pgcLayouts->indexOf(fixed);
        if (QWidget* b = bar->tabButton(i, QTabBar::RightSide))
            b->hide();
    }
}

void TLayoutPages::purgeSplitEntries()
{
    // An entry whose panel was destroyed together with its page would otherwise leave a dangling
    // target for ResizeSplitPanels.
    std::erase_if(m_splits, [](const TSplitEntry& e) { return e.panel.isNull(); });
    for (auto it = m_panels.begin(); it != m_panels.end();) {
        if (it->second.isNull())
            it = m_panels.erase(it);
        else
            ++it;
    }
}

// Puts the sizes from BuildLayoutPage back after the window has changed size. Each entry is sized
// by its role.
void TLayoutPages::ResizeSplitPanels()
{
    purgeSplitEntries();
    TWorkBook* wb = workbook();
    for (const TSplitEntry& e : m_splits) {
        // These defaults are half of the current page height and half of the window width. They
        // are recomputed for each entry because a layout's Position may override them.
        int h = pageHeight() / 2;
        int w = m_p.Window.width() / 2;
        if (TLayout* layout = wb ? wb->FindLayout(e.layoutIndex) : nullptr) {
            const QString type = layout->Type.toUpper();
            if ((type == QLatin1String("LR") || type == QLatin1String("TB")) && layout->Position > 0)
                h = w = std::clamp(layout->Position, 1, 10000);
        }
        if (e.splitter) {
            e.splitter->SetFirstSize(e.role == 1 ? w : h);
            continue;
        }
        if (e.role == 1)
            e.panel->setFixedWidth(std::max(1, w));
        else if (e.role == 2)
            e.panel->setFixedHeight(std::max(1, h));
        else if (e.role == 3)
            e.panel->setFixedWidth(std::max(1, h));
    }
}

void TLayoutPages::PlaceView(TViewForm& window, int layoutIndex, const QString& position)
{
    // The variable editor's index has no page. A view placed there docks into
    // m_variableEditorHost, and only while that host is set.
    if (layoutIndex == ILayoutForm::kVariableEditorLayout) {
        // A view of a file may claim the editor's index while no editor is open.
        if (m_variableEditorHost)
            window.Dock(m_variableEditorHost);
    } else if (QWidget* panel = Panel(layoutIndex, position)) {
        // Inside a free panel, the view docks into the content area rather than the frame, so the
        // caption bar and close button stay above it.
        if (auto* free = qobject_cast<TFreePanel*>(panel))
            window.Dock(free->Content());
        else
            window.Dock(panel);
    }
    // A 2D view may just have arrived on the current page, which changes whether the line and
    // prediction buttons apply.
    UpdateLineButton();
}

TLayout* TLayoutPages::layoutOfPage(QWidget* page) const
{
    TWorkBook* wb = workbook();
    const int index = layoutIndexOfPage(page);
    if (!wb || index < 0)
        return nullptr;
    // Matching by the layout object's address picks the right layout when two layouts share an
    // Index. Lookup by index is only the fallback, when that object is no longer among the
    // workbook's layouts.
    const quintptr built = page->property(kLayoutObjectProperty).value<quintptr>();
    for (const auto& layout : wb->Layouts().Items())
        if (reinterpret_cast<quintptr>(layout.get()) == built)
            return layout.get();
    return wb->FindLayout(index);
}

TLayout* TLayoutPages::ActiveLayout() const
{
    return layoutOfPage(m_p.pgcLayouts->currentWidget());
}

bool TLayoutPages::ActiveLayoutHas2DView() const
{
    TWorkBook* wb = workbook();
    const int index = layoutIndexOfPage(m_p.pgcLayouts->currentWidget());
    if (!wb || index < 0)
        return false;
    // Unlike ActiveLayout, this looks views up by index only.
    TViewList list;
    return wb->GetViewsOfLayout(index, list, kViewType2D) > 0;
}

void TLayoutPages::UpdateLineButton()
{
    // Both buttons are off during a run, and also when the current page has no 2D view.
    SetEnabledIfAvailable(m_p.btnLine, !m_p.running && ActiveLayoutHas2DView());
    SetEnabledIfAvailable(m_p.btnPredict, !m_p.running && ActiveLayoutHas2DView());
}

// Toggles the "X" of every free panel whose name the workbook lists. Other panels and names
// without a live widget are skipped.
void TLayoutPages::ShowPanelButtons(bool visible)
{
    TWorkBook* wb = workbook();
    if (!wb)
        return;
    QStringList names;
    wb->GetPanelNames(names);
    for (const QString& name : names) {
        const auto it = m_panels.find(name.toLower());
        if (it == m_panels.end() || !it->second)
            continue;
        if (auto* free = qobject_cast<TFreePanel*>(it->second.data()))
            free->CloseButton()->setVisible(visible);
    }
}

void TLayoutPages::ShowTabCloseButtons(bool visible)
{
    QTabBar* bar = m_p.pgcLayouts->tabBar();
    // Each tab's close button follows `visible`, but a fixed sheet's button stays hidden even when
    // visible is true.
    for (int i = 0; i < m_p.pgcLayouts->count(); ++i) {
        if (QWidget* b = bar->tabButton(i, QTabBar::RightSide))
            b->setVisible(visible && !isFixedTab(m_p.pgcLayouts->widget(i)));
    }
}

// ---- free panels --------------------------------------------------------------------

void TLayoutPages::CreateFreePanel(TLayout& layout, TLayoutPanelInfo& record)
{
    // Only NORMAL pages have this right-hand host. On any other page, or before the page is built,
    // no panel is made.
    QWidget* host = Panel(layout.Index, QStringLiteral("RIGHTNORMAL"));
    if (!host)
        return;
    auto* panel = new TFreePanel(host, layout, record, m_p.experimentFolder);
    // Registered under the record's name, which for records made by NewPanelInfo has the form
    // "pl_<layout>_<n>". This lets PlaceView find the panel through a view's Position.
    m_panels[record.Name.toLower()] = panel;
    connect(panel, &TFreePanel::CloseRequested, this, [this](TFreePanel* closing) {
        // The request runs a modal question. Catching everything keeps an exception from leaving
        // the lambda, so none reaches the signal's caller.
        try {
            RequestClose(closing);
        } catch (...) { }
    });
    connect(panel->CaptionBar(), &QWidget::customContextMenuRequested, this,
            [this, p = QPointer<TFreePanel>(panel)](const QPoint& at) {
                if (p)
                    showPanelMenu(p, p->CaptionBar()->mapToGlobal(at));
            });
    // During a run, a new panel starts without its close button, matching ShowPanelButtons.
    panel->CloseButton()->setVisible(!m_p.running);
    panel->show();
}

std::vector<TFreePanel*> TLayoutPages::FreePanelsOf(int layoutIndex) const
{
    std::vector<TFreePanel*> panels;
    QWidget* host = Panel(layoutIndex, QStringLiteral("RIGHTNORMAL"));
    if (!host)
        return panels;
    // Collects only the direct children of the host that are free panels, in the host's child
    // order.
    for (QObject* child : host->children())
        if (auto* p = qobject_cast<TFreePanel*>(child))
            panels.push_back(p);
    return panels;
}

void TLayoutPages::RequestClose(TFreePanel* panel)
{
    // While a close is already pending on the timer, further requests are ignored, so only one
    // panel waits at a time.
    if (!panel || m_p.TimerCloseLayputPanel->isActive())
        return;
    m_pendingPanel = panel;
    // The view name is taken now because the panel, and so its record, may be gone by the time
    // CloseFreePanel runs.
    m_pendingView = panel->Record().ViewName;
    if (AskConfirm(LangTexts().USureClose + panel->Record().Caption + QLatin1Char('?'))) {
        // Starting the timer leaves the deletion for later, outside the close button's click.
        // CloseFreePanel stops the timer and takes the pending panel.
        m_p.TimerCloseLayputPanel->start();
    } else {
        m_pendingPanel = nullptr;
        m_pendingView.clear();
    }
}

void TLayoutPages::CloseFreePanel()
{
    m_p.TimerCloseLayputPanel->stop();
    // The pending panel is null once it was destroyed before the timer fired.
    TFreePanel* const panel = m_pendingPanel.data();
    const QString viewName = m_pendingView;
    m_pendingPanel.clear();
    m_pendingView.clear();
    TWorkBook* wb = workbook();
    if (!panel || !wb)
        return;
    // The view's form is freed before the view is deleted from the workbook, so the form is not
    // left docked in a panel that is about to go.
    if (!viewName.isEmpty()) {
        if (TView* view = wb->FindView(viewName)) {
            view->FreeForm();
            wb->DeleteView(viewName);
        }
    }
    TLayout& layout = panel->Layout();
    TLayoutPanelInfo& record = panel->Record();
    // Cleared before the frame is deleted, as TFreePanel's destructor requires while the record
    // still lives.
    record.Component = nullptr;
    // Copied before the delete because `record` is a reference into the layout and becomes invalid
    // after RemovePanel.
    const std::int32_t index = record.Index;
    m_panels.erase(record.Name.toLower());
    delete panel;
    // The first record with this Index is the panel's own unless a file repeated it.
    std::unique_ptr<TLayoutPanelInfo> removed = layout.RemovePanel(index);
    MarkExperimentChanged();
    UpdateLineButton();
}

// Builds the caption bar's menu with rename, bring to front, send to back and, for picture panels
// only, choose a picture. exec blocks until the menu closes.
void TLayoutPages::showPanelMenu(TFreePanel* panel, const QPoint& at)
{
    QMenu menu;
    QAction* name = menu.addAction(LangTexts().UTitle + QLatin1Char(':') + panel->CaptionBar()->text());
    name->setObjectName(QStringLiteral("Nname"));
    QAction* front = menu.addAction(tr("置顶"));
    front->setObjectName(QStringLiteral("N7"));
    QAction* back = menu.addAction(tr("置底"));
    back->setObjectName(QStringLiteral("N8"));
    QPointer<TFreePanel> guard(panel);
    // The order of the panels is stored with the experiment.
    connect(front, &QAction::triggered, panel, [guard] {
        if (guard) {
            guard->raise();
            MarkExperimentChanged();
        }
    });
    connect(back, &QAction::triggered, panel, [guard] {
        if (guard) {
            guard->lower();
            MarkExperimentChanged();
        }
    });
    connect(name, &QAction::triggered, this, [guard, this] {
        if (!guard)
            return;
        const std::optional<QString> text = InputBoxes().GetText(&m_p.Window, LangTexts().UMsgBox_Info,
                                                                 LangTexts().UInputTitle, guard->CaptionBar()->text());
        // The guard is checked again because the panel may have been destroyed while the modal
        // input box was open. A cancelled box or an unchanged text leaves the experiment unmarked.
        if (text && guard && *text != guard->CaptionBar()->text()) {
            guard->CaptionBar()->setText(*text);
            MarkExperimentChanged();
        }
    });
    QAction* open = menu.addAction(tr("打开图片"));
    open->setObjectName(QStringLiteral("NOpenImage"));
    open->setVisible(panel->Record().Style == TLayoutPanelInfo::kStylePicture);
    connect(open, &QAction::triggered, this, [guard] {
        // Only a picture panel's content has a picture to choose; any other content makes the cast
        // null and nothing happens.
        if (auto* picture = guard ? qobject_cast<TFLayoutImagePanel*>(guard->Content()) : nullptr)
            picture->ChoosePicture();
    });
    menu.exec(at);
}

void TLayoutPages::ReArrange()
{
    // Only NORMAL layouts hold free panels to arrange.
    TLayout* layout = ActiveLayout();
    if (!layout || !layout->IsNormal())
        return;
    int i = 0;
    for (const auto& record : layout->Panels()) {
        const auto it = m_panels.find(record->Name.toLower());
        if (it == m_panels.end() || !it->second)
            continue;
        // Each panel is raised in record order, so the last record ends up in front. Panels are
        // cascaded 16 px apart: the third existing panel goes to (32, 32).
        it->second->raise();
        it->second->move(16 * i, 16 * i);
        ++i;
    }
    // Nothing is marked changed when no panel had a widget to move.
    if (i > 0)
        MarkExperimentChanged();
}

// ---- tabs ---------------------------------------------------------------------------

void TLayoutPages::RenameLayoutTab()
{
    // The help and report sheets count even while hidden.
    if (m_p.pgcLayouts->count() <= 2)
        return;
    QWidget* page = m_p.pgcLayouts->currentWidget();
    TLayout* layout = ActiveLayout();
    // The tab must be a layout page whose layout is still in the workbook.
    if (isFixedTab(page) || !layout)
        return;
    const int i = m_p.pgcLayouts->indexOf(page);
    const std::optional<QString> text = InputBoxes().GetText(
        &m_p.Window, LangTexts().UMain_DLG_EDIT, LangTexts().UMain_DLG_FolderName, m_p.pgcLayouts->tabText(i));
    if (!text || text->isEmpty())
        return;
    // An empty or cancelled answer changes nothing. An unchanged name is set again without marking
    // the experiment changed.
    m_p.pgcLayouts->setTabText(i, *text);
    if (layout->Name != *text)
        MarkExperimentChanged();
    layout->Name = *text;
}

void TLayoutPages::CloseTab(int tabIndex)
{
    QWidget* page = m_p.pgcLayouts->widget(tabIndex);
    // Layout pages cannot be closed during a run, and the fixed sheets never can.
    if (!page || isFixedTab(page) || m_p.running)
        return;
    // The question speaks of the current folder: the one whose ✕ was clicked becomes it,
    // so the person sees what they are asked to close.
    m_p.pgcLayouts->setCurrentWidget(page);
    if (!AskConfirm(LangTexts().frmMain_ClosePage))
        return;
    const int index = layoutIndexOfPage(page);
    // The layout is deleted by index, so when a file repeated an Index the workbook decides which
    // layout goes.
    if (TWorkBook* wb = workbook())
        wb->DeleteLayout(index);
    m_p.pgcLayouts->removeTab(m_p.pgcLayouts->indexOf(page));
    // Deleting the page destroys its panels, which nulls their guarded entries. purgeSplitEntries
    // then removes them, and TabChanged updates the tab and buttons for the page now shown.
    delete page;
    purgeSplitEntries();
    TabChanged();
}

void TLayoutPages::TabChanged()
{
    QWidget* page = m_p.pgcLayouts->currentWidget();
    const bool fixed = isFixedTab(page);
    const int i = m_p.pgcLayouts->currentIndex();
    // Only the current tab's close button is updated here. It is hidden on a fixed sheet and
    // during a run.
    if (QWidget* b = m_p.pgcLayouts->tabBar()->tabButton(i, QTabBar::RightSide))
        b->setVisible(!fixed && !m_p.running);
    UpdateLineButton();
}

// ---- new layouts ----------------------------------------------------------------------

void TLayoutPages::NewLayoutClicked()
{
    TWorkBook* wb = workbook();
    if (!m_p.btnNew->isEnabled() || !wb)
        return;
    // The picker is given this object. After the modal run, the page last built by BuildLayoutPage
    // is selected when it still exists.
    TTemplatePicker picker(&m_p.Window, *this);
    ExecModal(picker);
    UpdateLineButton();
    if (m_lastPage)
        m_p.pgcLayouts->setCurrentWidget(m_lastPage);
}

void TLayoutPages::ApplyTemplate(const QString& style, const QString& variant, bool bind)
{
    TWorkBook* wb = workbook();
    if (!wb)
        return;
    auto layout = std::make_unique<TLayout>();
    // The new layout's Index is both the page key and the prefix of its views' names.
    layout->Index = freeLayoutIndex();
    const int index = layout->Index;
    // Teachers count pages and views from 1; the index stays the page's key.
    const QString n = QString::number(index + 1);
    layout->Name = LangTexts().UStyleSelect_Page + n;
    layout->Type = style.toUpper();
    // The layout goes into the workbook before any view, so each view's LayoutIndex already names
    // a layout.
    wb->AddLayout(std::move(layout));

    const TLanguageTexts& t = LangTexts();
    std::vector<TView*> added;
    const auto addView = [&](const QString& type, const QString& place, const QString& name, const QString& caption) {
        std::unique_ptr<TView> view = wb->NewView();
        view->Type = type;
        view->LayoutIndex = index;
        view->Position = place;
        // A page of an older experiment may hold a view of this name already.
        QString unique = name;
        // Tries "X", then "X_2", "X_3" and so on until no view of that name exists. A page of an
        // older experiment therefore never loses its view to a duplicate.
        for (int k = 2; wb->FindView(unique); ++k)
            unique = name + QLatin1Char('_') + QString::number(k);
        view->Name = unique;
        view->Caption = caption;
        // Only views that the workbook accepted are bound below.
        if (TView* made = wb->AddView(std::move(view)))
            added.push_back(made);
    };
    const QString v = QStringLiteral("View");
    const QString V = variant.toUpper();
    // The variant picks the views and their places. The place strings match the panel suffixes of
    // BuildLayoutPage, so PlaceView finds each panel. An unknown variant adds no view.
    if (V == QLatin1String("FULL")) {
        addView(kViewType2D, QStringLiteral("FULL"), t.UStyleSelect_View + n, t.UStyleSelect_View);
    } else if (V == QLatin1String("LR")) {
        addView(kViewType2D, QStringLiteral("LEFT"), t.UStyleSelect_View + t.UStyleSelect_Left + n,
                t.UStyleSelect_View + t.UStyleSelect_Left);
        addView(kViewType2D, QStringLiteral("RIGHT"), t.UStyleSelect_View + t.UStyleSelect_Right + n,
                t.UStyleSelect_View + t.UStyleSelect_Right);
    } else if (V == QLatin1String("TB")) {
        addView(kViewType2D, QStringLiteral("TOP"), t.UStyleSelect_View + t.UStyleSelect_Top + n,
                t.UStyleSelect_View + t.UStyleSelect_Top);
        addView(kViewType2D, QStringLiteral("BOTTOM"), t.UStyleSelect_View + t.UStyleSelect_Bottom + n,
                t.UStyleSelect_View + t.UStyleSelect_Bottom);
    } else if (V == QLatin1String("LR2")) {
        addView(kViewType2D, QStringLiteral("LEFT"), t.UStyleSelect_View + t.UStyleSelect_Left + n,
                t.UStyleSelect_View);
        addView(QStringLiteral("DIGITAL"), QStringLiteral("RIGHTTOP"), v + n + QStringLiteral("RIGHTTOP"), QString());
        addView(QStringLiteral("ANGLE"), QStringLiteral("RIGHTBOTTOM"), v + n + QStringLiteral("RIGHTBOTTOM"),
                QString());
    } else if (V == QLatin1String("FOUR")) {
        for (const char* place : {"LEFTTOP", "LEFTBOTTOM", "RIGHTTOP", "RIGHTBOTTOM"})
            addView(QStringLiteral("DIGITAL"), QLatin1String(place), v + n + QLatin1String(place), QString());
    } else if (V == QLatin1String("GRID2D")) {
        addView(kViewTypeGrid, QStringLiteral("LEFT"), t.UStyleSelect_View + t.UStyleSelect_Left + n, QString());
        addView(kViewType2D, QStringLiteral("RIGHT"), t.UStyleSelect_View + t.UStyleSelect_Right + n,
                t.UStyleSelect_View);
    } else if (V == QLatin1String("DLL")) {
        addView(kViewTypeDll, QStringLiteral("FULL"), t.UStyleSelect_View + n, QString());
    }
    // The table and meter pages show the sensors connected now, as the quick
    // experiment's chart does; the plain chart pages are left for the user's lines.
    if (bind && (V == QLatin1String("GRID2D") || V == QLatin1String("LR2")))
        BindToColumns(*wb, added);
}

// Does nothing without connected columns. Otherwise each view gets series by its type.
void TLayoutPages::BindToColumns(TWorkBook& wb, const std::vector<TView*>& views)
{
    const std::vector<TColumnListEntry> columns = wb.Columns().GetColumnList();
    if (columns.empty())
        return;
    std::size_t meter = 0;
    for (TView* view : views) {
        if (view->Type == kViewTypeGrid) {
            // A table view gets one series listing the variable of every column.
            auto serie = std::make_unique<TGridSerie>(wb.Columns());
            serie->Index = 0;
            for (const TColumnListEntry& entry : columns)
                serie->GridColumns << entry.Column->VarName();
            view->AddSerie(std::move(serie));
        } else if (view->Type == kViewType2D) {
            TSerieLineColor colors;
            // A 2D view gets one line per column, drawn against that column's time stamps. Colours
            // step through TSerieLineColor, and names end in the column's position from 1.
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const TColumnPtr& column = columns[i].Column;
                TLineInfo line = InitLineInfo();
                line.LineColor = line.PointColor = colors.CurrentColor();
                colors.NextColor();
                line.Name = LangTexts().U2dSerieADD_Time + QLatin1Char('-') + column->Name() + QString::number(i + 1);
                wb.AddLine(view->Name, line.Name, line, QStringLiteral("timestamp@") + column->VarName(),
                           column->VarName());
            }
        } else if (IsMeterViewType(view->Type) && meter < columns.size()) {
            // Each meter its own sensor, in the order of the columns.
            const TColumnPtr& column = columns[meter++].Column;
            auto serie = std::make_unique<T1DSerie>(wb.Columns());
            serie->Name = column->Name();
            serie->DataColumn = column->VarName();
            serie->DataUnit = column->UnitLocal();
            view->AddSerie(std::move(serie));
        }
    }
    UpdateLineButton();
}

// Skips the unusable indices from the workbook's next index onward. When that passes
// kMaxLayoutIndex, it scans from 0 for the first usable index that has no layout. It gives 0 when
// none is left.
int TLayoutPages::freeLayoutIndex() const
{
    // Indices the window keeps apart (the fixed sheets' old tags, the variable editor)
    // are never handed out, nor ones whose panel ids (Index x 10000 + n) overflow.
    const auto usable = [](int i) {
        return i >= 0 && i <= kMaxLayoutIndex && i != 999 && i != 9999 && i != ILayoutForm::kVariableEditorLayout;
    };
    TWorkBook* wb = workbook();
    int index = wb ? wb->Layouts().NextIndex() : 0;
    // For example, a next index of 999 moves on to 1000 when kMaxLayoutIndex allows it.
    while (index >= 0 && index <= kMaxLayoutIndex && !usable(index))
        ++index;
    if (usable(index))
        return index;
    for (index = 0; index <= kMaxLayoutIndex; ++index) {
        if (usable(index) && (!wb || !wb->FindLayout(index)))
            return index;
    }
    return 0;
}

void TLayoutPages::NewPanelInfo(TLayout& layout, int width, int height, const QString& style,
                                const QString& captionPrefix, const QString& viewType)
{
    TWorkBook* wb = workbook();
    if (!wb)
        return;
    // Panel numbers above 9999 are refused, so Index × 10000 + n never reaches the next layout's
    // range of ids.
    if (layout.Index < 0 || layout.Index > kMaxLayoutIndex || layout.NextPanelIndex() < 0 ||
        layout.NextPanelIndex() > 9999)
        return;
    // A workbook holds at most one capture panel. A second one is refused with a warning.
    if (style == TLayoutPanelInfo::kStyleCapture && wb->HasCapturePanel()) {
        ShowWarning(LangTexts().UExistVideo);
        return;
    }
    const int n = layout.NextPanelIndex();
    auto record = std::make_unique<TLayoutPanelInfo>();
    // Worked example: on layout 3 with next number 5, the panel is placed at (80, 80) with id
    // 30005, name "pl_3_5" and a caption ending in "6".
    record->Left = record->Top = 16 * n;
    record->Width = width;
    record->Height = height;
    record->Index = layout.Index * 10000 + n;
    record->Caption = captionPrefix + QString::number(n + 1);
    record->Name = QStringLiteral("pl_") + QString::number(layout.Index) + QLatin1Char('_') + QString::number(n);
    record->Style = style;
    // The counter advances before the view is made, so a later call never reuses n even if adding
    // the view fails.
    layout.SetNextPanelIndex(n + 1);
    std::unique_ptr<TView> view;
    if (!viewType.isEmpty()) {
        view = wb->NewView();
        view->Type = viewType;
        view->LayoutIndex = layout.Index;
        // The view's Position is the panel number, so PlaceView looks up panelKey(3, "5"), which
        // is "pl_3_5", the free panel's own key.
        view->Position = QString::number(n);
        view->Name = QStringLiteral("View") + QString::number(layout.Index) + QLatin1Char('_') + QString::number(n);
        if (viewType == kViewType2D) {
            view->Name = LangTexts().U2dSerieADD_Line + LangTexts().UStyleSelect_View + QString::number(layout.Index) +
                         QLatin1Char('_') + QString::number(n);
            view->Caption = LangTexts().UStyleSelect_View + QString::number(n + 1);
        }
        // The record remembers its view so that closing the panel can delete the view too.
        record->ViewName = view->Name;
    }
    // The record is added before the view, so the panel exists when the view is placed.
    wb->Layouts().AddPanel(layout, std::move(record));
    MarkExperimentChanged();
    if (view)
        wb->AddView(std::move(view));
    UpdateLineButton();
}

void TLayoutPages::QuickExperimentClicked()
{
    TWorkBook* wb = workbook();
    if (!m_p.btnFast->isEnabled() || !wb)
        return;
    const std::vector<TColumnListEntry> columns = wb->Columns().GetColumnList();
    if (columns.empty())
        return;
    std::vector<int> chosen;
    // With one column it is taken without a dialog. Otherwise every column starts checked, and
    // cancelling adds nothing.
    if (columns.size() == 1) {
        chosen.push_back(0);
    } else {
        TFrmLineList chooser(&m_p.Window);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const TColumnPtr& column = columns[i].Column;
            chooser.AddLine(column->Name() + QLatin1Char('(') + column->VarName() + QLatin1Char(')'),
                            static_cast<int>(i), true);
        }
        if (ExecModal(chooser) != QDialog::Accepted)
            return;
        for (const int i : chooser.CheckedValues())
            chosen.push_back(i);
    }
    // Adds a FULL page holding one 2D view. The lines below then go to the first 2D view of the
    // layout on the current tab.
    ApplyTemplate(QStringLiteral("FULL"), QStringLiteral("FULL"));
    TViewList views;
    const TLayout* layout = ActiveLayout();
    if (!layout || wb->GetViewsOfLayout(layout->Index, views, kViewType2D) == 0)
        return;
    const QString viewName = views.front().first;
    TSerieLineColor colors;
    for (const int i : chosen) {
        const TColumnPtr& column = columns[static_cast<std::size_t>(i)].Column;
        TLineInfo line = InitLineInfo();
        line.LineColor = line.PointColor = colors.CurrentColor();
        colors.NextColor();
        // The number in the name is the column's place in the full list plus 1, not its place
        // among the chosen columns.
        const QString name = LangTexts().U2dSerieADD_Time + QLatin1Char('-') + column->Name() + QString::number(i + 1);
        line.Name = name;
        wb->AddLine(viewName, name, line, QStringLiteral("timestamp@") + column->VarName(), column->VarName());
    }
    UpdateLineButton();
}

void TLayoutPages::LineEditorClicked()
{
    TWorkBook* wb = workbook();
    const TLayout* layout = ActiveLayout();
    if (!m_p.btnLine->isEnabled() || !wb || !layout)
        return;
    TViewList views;
    wb->GetViewsOfLayout(layout->Index, views, kViewType2D);
    TFrm2DLineAdd::TViewItems items;
    for (const auto& [name, view] : views)
        items.emplace_back(view->Caption.isEmpty() ? name : view->Caption, view);
    TFrm2DLineAdd editor(wb, &m_p.Window);
    editor.SetViews(items);
    ExecModal(editor);
    UpdateLineButton();
}

void TLayoutPages::StorePanelGeometry()
{
    TWorkBook* wb = workbook();
    if (!wb)
        return;
    // Split positions are stored first, so one call writes back everything that the layout pages
    // hold.
    StoreSplitPositions();
    for (int t = 0; t < m_p.pgcLayouts->count(); ++t) {
        const int index = layoutIndexOfPage(m_p.pgcLayouts->widget(t));
        TLayout* layout = layoutOfPage(m_p.pgcLayouts->widget(t));
        // Only NORMAL pages have free panels. A record without a live TFreePanel keeps its stored
        // values.
        if (!layout || !layout->IsNormal())
            continue;
        QWidget* host = Panel(index, QStringLiteral("RIGHTNORMAL"));
        for (const auto& record : layout->Panels()) {
            const auto it = m_panels.find(record->Name.toLower());
            auto* frame = it == m_panels.end() ? nullptr : qobject_cast<TFreePanel*>(it->second.data());
            if (!frame)
                continue;
            const QRect r = frame->geometry();
            record->Left = r.left();
            record->Top = r.top();
            record->Width = r.width();
            record->Height = r.height();
            record->Caption = frame->CaptionBar()->text();
            // The frame's place among the host's child objects. It keeps the front-to-back order
            // that raise and lower change, and it is -1 when the page has no host.
            record->ComponentIndex = host ? static_cast<int>(host->children().indexOf(frame)) : -1;
        }
    }
}

void TLayoutPages::StoreSplitPositions()
{
    TWorkBook* wb = workbook();
    if (!wb)
        return;
    for (int t = 0; t < m_p.pgcLayouts->count(); ++t) {
        const int index = layoutIndexOfPage(m_p.pgcLayouts->widget(t));
        TLayout* layout = layoutOfPage(m_p.pgcLayouts->widget(t));
        if (!layout)
            continue;
        const QString type = layout->Type.toUpper();
        // A page never shown yet keeps the size it was built with.
        const auto splitOf = [this, index](const char* place) -> TSplitPane* {
            QWidget* panel = Panel(index, QLatin1String(place));
            return panel ? qobject_cast<TSplitPane*>(panel->parentWidget()) : nullptr;
        };
        // Only LR and TB pages have a draggable split, and its first side is stored as Position.
        // BuildLayoutPage and ResizeSplitPanels read it back.
        if (type == QLatin1String("LR")) {
            if (TSplitPane* s = splitOf("LEFT"))
                layout->Position = s->FirstSize();
        } else if (type == QLatin1String("TB")) {
            if (TSplitPane* s = splitOf("TOP"))
                layout->Position = s->FirstSize();
        }
    }
}

} // namespace qlx
