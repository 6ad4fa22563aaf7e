// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QObject;

namespace qlx {

// The component at a dotted path: the first name is looked up among the
// application's own objects (data modules), then among its windows; each
// following name among the components owned by the previous one. Null when a
// name is missing. A path of one name gives that module or window.
QObject* FindComponentByPath(const QString& path);

} // namespace qlx
