// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtComponentLookup.h"

#include "chart/math/RtHelpers.h"

#include <QApplication>
#include <QWidget>

namespace qlx {

QObject* FindComponentByPath(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const QStringList names = path.split(QLatin1Char('.'));
    QObject* found = nullptr;
    // Only non-widget children of the application are matched here, so a data module is found
    // before any window of the same name, and the first child with the name is taken.
    if (QCoreApplication* app = QCoreApplication::instance())
        for (QObject* module : app->children())
            if (!module->isWidgetType() && module->objectName() == names.first()) {
                found = module;
                break;
            }
    // Top-level widgets exist only in a widget application, which the cast checks; elsewhere a
    // path can only start at a module.
    if (!found && qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* form : QApplication::topLevelWidgets())
            if (form->objectName() == names.first()) {
                found = form;
                break;
            }
    for (int i = 1; found && i < names.size(); ++i)
        found = FindOwnedComponent(found, names[i]);
    return found;
}

} // namespace qlx
