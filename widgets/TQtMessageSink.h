// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/uMsgBox.h"

namespace qlx {

// Shows the engine's messages as modal message boxes on the main thread.
class TQtMessageSink : public IMessageSink {
public:
    bool ShowMessage(TMsgKind kind, const QString& caption, const QString& text) override;
    // Three buttons in the chosen language; Escape is Cancel.
    TSaveAnswer AskSave(const QString& caption, const QString& text) override;
};

} // namespace qlx
