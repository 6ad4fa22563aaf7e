// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The data-table and meter windows as the window factory makes them. The factory of
// the experiment window calls these; nothing else needs the concrete classes.

#include "TFrmGrid.h"
#include "engine/views/IViewWindows.h"

#include <memory>

class QWidget;

namespace qlx {

class TView;

std::unique_ptr<IGridWindow> CreateGridWindow();
std::unique_ptr<IMeterWindow> CreateMeterWindow();

// The variable editor: the host window "变量编辑" around the window of the view
// "GridEditForm". PlaceView docks the view's window into VariableEditorHost(); then
// RunVariableEditor makes the table editable, shows every column and runs the host
// modally. The caller deletes the view afterwards.
std::unique_ptr<TFrmGrid> CreateVariableEditor(QWidget* parent);
QWidget* VariableEditorHost(TFrmGrid& editor);
int RunVariableEditor(TFrmGrid& editor, TView& view);

} // namespace qlx
