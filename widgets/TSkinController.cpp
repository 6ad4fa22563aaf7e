// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSkinController.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "base/TextCodec.h"
#include "engine/core/uSkins.h"

// The sheets' check marks live in this library's resources; a static library has
// to register them itself.
static void initSkinImages()
{
    Q_INIT_RESOURCE(skinimages);
}

namespace qlx {

namespace {

// Marks a window that has been dressed, so a later show keeps any sheet it set itself.
constexpr const char* kSkinnedProperty = "qlxSkinned";

} // namespace

TSkinController::TSkinController(QObject* parent)
    : QObject(parent)
{
    initSkinImages();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TSkinController::~TSkinController()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TSkinController::SetSkin(int skinIndex)
{
    bool ok = false;
    const QString sheet = ReadTextFile(SkinStyleSheetPath(skinIndex), &ok);
    m_sheet = ok ? sheet : QString();
    // Windows already on screen change with the skin.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->property(kSkinnedProperty).toBool())
            window->setStyleSheet(m_sheet);
    return ok;
}

bool TSkinController::eventFilter(QObject* watched, QEvent* event)
{
    // The sheet goes on when the window is first polished, before it is sized for its
    // first show: put on later, it would change its buttons' sizes after the window
    // had been sized for the bare style, and squeeze them. A window polished before
    // this controller had a sheet gets it when shown.
    if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && !m_sheet.isEmpty()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && !widget->property(kSkinnedProperty).toBool() &&
            !m_excluded.contains(widget->objectName())) {
            widget->setProperty(kSkinnedProperty, true);
            widget->setStyleSheet(m_sheet);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qlx
