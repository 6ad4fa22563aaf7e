// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uReportGeneration.h"

#include "TfReportEditor.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"

#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>

#include <vector>

namespace qlx {

namespace {
QImage drawSheet(QWidget& sheet)
{
    // The sheet's own background first, as the person sees it behind its panels.
    QImage picture(sheet.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture.fill(sheet.palette().color(sheet.backgroundRole()));
    sheet.render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return picture;
}
} // namespace

QImage SnapshotControl(QTabWidget& pages, QWidget& sheet)
{
    // A hidden page has no size of its own yet: give it the page area's.
    if (!sheet.isVisible())
        sheet.resize(pages.currentWidget() ? pages.currentWidget()->size() : pages.size());
    // Panels and views settle into their places before anything is drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (sheet.layout())
        sheet.layout()->activate();
    // A chart whose data arrived while its sheet was hidden finds its new scales only
    // while it paints, after its data area was drawn with the old ones: one pass off
    // screen lets every chart settle, the second is the picture.
    drawSheet(sheet);
    return drawSheet(sheet);
}

bool GenerateReport(QTabWidget& pages, QWidget* helpSheet, QWidget* reportSheet, TfReportEditor& editor,
                    bool& generated)
{
    if (generated && !AskConfirm(LangTexts().frmMain_CreateReportAgain))
        return false;
    std::vector<QImage> pictures;
    QWidget* was = pages.currentWidget();
    for (int i = 0; i < pages.count(); ++i) {
        QWidget* sheet = pages.widget(i);
        if (sheet == helpSheet || sheet == reportSheet)
            continue;
        // Each sheet is shown in turn, so what is pictured is laid out as the person sees it.
        pages.setCurrentIndex(i);
        pictures.push_back(SnapshotControl(pages, *sheet));
    }
    if (was)
        pages.setCurrentWidget(was);
    editor.SetPictures(std::move(pictures));
    const int at = pages.indexOf(reportSheet);
    if (at >= 0) {
        // Moved while still hidden: a tab shown first and then moved past a hidden one
        // is laid out outside the bar, and its header never appears.
        pages.tabBar()->moveTab(at, pages.count() - 1);
        pages.setTabVisible(pages.indexOf(reportSheet), true);
        pages.setCurrentWidget(reportSheet);
    }
    editor.BuildReport();
    editor.show();
    generated = true;
    return true;
}

} // namespace qlx
