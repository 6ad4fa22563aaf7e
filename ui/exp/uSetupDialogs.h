// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace qlx {

class TGDMManager;

// The experiment window's set-up buttons: the trigger dialog on the global filter, and
// the photogate and rotation dialogs on a fresh manager that replaces the global one
// when the dialog ends with OK, after which the derived variables are registered
// again. Each returns true when the dialog ended with OK.
bool RunTriggerDialog(QWidget* parent);
bool RunPhotogateWizard(QWidget* parent);
bool RunRotationDialog(QWidget* parent);

// Lets the manager ask for the channels of gates A and B through the gate dialog
// when a run starts from a two-gate set-up that has none.
void InstallGdmGateChooser(TGDMManager& manager);

} // namespace qlx
