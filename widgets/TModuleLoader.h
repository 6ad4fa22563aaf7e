// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Loads the program's optional modules (shared objects in the program folder's
// "modules" folder) on first use and keeps them loaded until the program ends.
// A module that cannot be loaded gives nullptr and a message in the user's language
// that names it, for the action that needed it to show.
//
// Threads: main thread only.

#include <QObject>
#include <QString>

namespace qlx {

QString ModuleMissingText(const QString& name);

// The module's root object, or nullptr with the message in *why.
QObject* LoadModule(const QString& name, QString* why);

template <class Interface>
Interface* LoadModuleAs(const QString& name, QString* why)
{
    QObject* root = LoadModule(name, why);
    auto* found = root ? qobject_cast<Interface*>(root) : nullptr;
    if (root && !found && why)
        *why = ModuleMissingText(name);
    return found;
}

// Where modules are looked for; empty goes back to <program folder>/modules.
void SetModuleFolder(const QString& folder);
QString ModuleFolder();

} // namespace qlx
