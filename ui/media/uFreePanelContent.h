// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The content of rich-text, picture, video and capture free panels.

#include <QString>

class QWidget;

namespace qlx {

struct TLayoutPanelInfo;

// Builds the content control of `record`'s kind inside `frame` (null for kinds it does
// not make): the stored rich text is loaded, a stored picture is read from
// `experimentFolder`, a stored video file is made ready. The record's Component is set
// for rich text.
QWidget* CreateFreePanelContent(QWidget& frame, TLayoutPanelInfo& record, const QString& experimentFolder);

} // namespace qlx
