// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

namespace qlx {

class TLayout;
struct TLayoutPanelInfo;
class TViewForm;

// The window that turns the workbook's layouts into pages and panels (the experiment
// window). The workbook may have none; page and panel calls are then skipped.
class ILayoutForm {
public:
    // Layout index of the experiment window's variable-editor grid.
    static constexpr int kVariableEditorLayout = 99999;

    virtual ~ILayoutForm() = default;
    // Builds or selects the page of a layout.
    virtual void AddLayoutPage(TLayout& layout) = 0;
    // Creates the free panel of a panel record on its page.
    virtual void AddPanel(TLayout& layout, TLayoutPanelInfo& panel) = 0;
    // The implementing window object.
    virtual QObject* GetForm() = 0;
    // Places a view window on a page at a place (or into the variable-editor grid).
    virtual void PlaceView(TViewForm& window, int layoutIndex, const QString& position) = 0;
    // Told that a layout is being deleted.
    virtual bool RemoveLayoutPage(const QString& layoutName) = 0;
};

} // namespace qlx
