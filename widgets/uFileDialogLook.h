// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QFileDialog;

namespace qlx {

// Qt's own file chooser sets its list of places narrower than the names of some
// languages ("Компьютер"); the list is widened to show each place whole. A native
// chooser has no such list and is left as it is.
void FitFileDialogPlaces(QFileDialog& dialog);

} // namespace qlx
