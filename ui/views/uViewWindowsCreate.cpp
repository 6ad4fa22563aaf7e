// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uViewWindowsCreate.h"

#include "TFrmGrid.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/TView.h"
#include "uViewWindowHandles.h"
#include "widgets/uSeams.h"

namespace qlx {

std::unique_ptr<IGridWindow> CreateGridWindow()
{
    return std::make_unique<TGridWindowHandle>();
}

std::unique_ptr<IMeterWindow> CreateMeterWindow()
{
    return std::make_unique<TMeterWindowHandle>();
}

std::unique_ptr<TFrmGrid> CreateVariableEditor(QWidget* parent)
{
    return std::make_unique<TFrmGrid>(parent);
}

QWidget* VariableEditorHost(TFrmGrid& editor)
{
    return editor.Host();
}

int RunVariableEditor(TFrmGrid& editor, TView& view)
{
    // Both lookups may come up empty: the view may have no form, and the window may not be a grid
    // handle. The handle's form may also already be freed, because its QPointer is then null. In
    // any of these cases the editor still runs.
    auto* handle = view.Form() ? dynamic_cast<TGridWindowHandle*>(view.Form()->Window()) : nullptr;
    if (handle && handle->Form())
        handle->Form()->SetEditable(true);
    // The host dialog's result from ExecModal is passed back as it stands.
    return ExecModal(editor);
}

} // namespace qlx
