// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TModuleLoader.h"

#include "IMediaModule.h"
#include "IPrintModule.h"

#include "engine/core/TLanguageTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>

namespace qlx {

namespace {

// A function-local static, so it exists from its first use; empty means the default folder.
QString& folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

void SetModuleFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString ModuleFolder()
{
    // For example, an empty override with the program in /opt/app gives "/opt/app/modules".
    return folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/modules")
                                      : folderOverride();
}

QString ModuleMissingText(const QString& name)
{
    return LangTexts().UModule_Missing.arg(name);
}

QObject* LoadModule(const QString& name, QString* why)
{
    // Loaded modules stay: the objects they made may outlive any one window.
    static QHash<QString, QPluginLoader*> loaded;
    // For example, the name "qlxmedia" looks for "libqlxmedia.so" in the module folder.
    const QString path = QDir(ModuleFolder()).filePath(QStringLiteral("lib%1.so").arg(name));
    // The cache key is the full path, so after SetModuleFolder changes the folder the same name
    // loads anew from there.
    if (QPluginLoader* loader = loaded.value(path))
        return loader->instance();
    QObject* root = nullptr;
    if (QFileInfo::exists(path)) {
        // The loader is never deleted once cached, which keeps the library mapped until the
        // program ends.
        auto* loader = new QPluginLoader(path);
        root = loader->instance();
        if (root)
            loaded.insert(path, loader);
        else {
            // A failed load is not cached, so the next call tries the file again.
            qWarning("Module %s: %s", qPrintable(path), qPrintable(loader->errorString()));
            delete loader;
        }
    }
    // A missing file and a failed load give the same user message; `why` may be null when the
    // caller wants none.
    if (!root && why)
        *why = ModuleMissingText(name);
    return root;
}

IMediaModule* MediaModule(QString* why)
{
    return LoadModuleAs<IMediaModule>(QStringLiteral("qlxmedia"), why);
}

IPrintModule* PrintModule(QString* why)
{
    return LoadModuleAs<IPrintModule>(QStringLiteral("qlxprint"), why);
}

} // namespace qlx
