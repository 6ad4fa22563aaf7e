// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The offer, at start, of the experiment a run journal holds: the program that
// wrote it ended (killed, crashed, the power cut) before the experiment was saved.

#include <QString>

namespace qlx {

class TfMain;

// Call with the instance lock held, before the journal is kept again. Yes: the
// experiment opens with every row the journal kept, marked unsaved (the journal
// stays until it is saved or given up). No: the journal goes. A journal that cannot
// be recovered is set aside beside it (".unrecovered") and the user told. True when
// an experiment was recovered.
bool OfferRunRecovery(TfMain& main, const QString& journalPath);

} // namespace qlx
