// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TMainTitleBar.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "ui/forms/TfWelcome.h"
#include "widgets/TSkinController.h"

namespace qlx {

namespace {

constexpr int kHeight = 37;

QPushButton* menuButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The bar has a fixed height of kHeight pixels (37), so the title picture, the 80 by 30 logo and a
// name wrapped onto two lines all have to fit inside that height.
TMainTitleBar::TMainTitleBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TitlePanel"));
    setFixedHeight(kHeight);
    // With the background filled from the Base role, the bar paints the palette's base colour
    // behind the flat buttons and labels.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // The menu buttons take the inactive-caption gradient colour under the mouse.
    SetThemedStyleSheet(this,
                        QStringLiteral("QPushButton { border: none; padding: 4px 10px; background: white; }"
                                       "QPushButton:hover { background: #d7e4f2; }"),
                        QStringLiteral("QPushButton { border: none; padding: 4px 10px; background: palette(base); "
                                       "color: palette(text); }"
                                       "QPushButton:hover { background: palette(highlight); "
                                       "color: palette(highlighted-text); }"));

    imgCorvel = new QLabel(this);
    imgCorvel->setObjectName(QStringLiteral("imgCorvel"));
    imgCorvel->setPixmap(MakerLogo(QSize(80, 30)));
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    lblexprname = new QLabel(this);
    lblexprname->setObjectName(QStringLiteral("lblexprname"));
    lblexprname->setToolTip(tr("双击修改实验名称"));
    // Word wrap lets a long experiment name take a second line instead of widening the bar.
    lblexprname->setWordWrap(true);
    QFont nameFont = lblexprname->font();
    nameFont.setBold(true);
    lblexprname->setFont(nameFont);

    btnFile = menuButton(QStringLiteral("btnFile"), tr("文件"), this);
    btnSettings = menuButton(QStringLiteral("btnSettings"), tr("设置"), this);
    btnView = menuButton(QStringLiteral("btnView"), tr("视图"), this);
    btnHelp = menuButton(QStringLiteral("btnHelp"), tr("帮助"), this);
    btnMinimized = menuButton(QStringLiteral("btnMinimized"), QStringLiteral("—"), this);
    btnMaximized = menuButton(QStringLiteral("btnMaximized"), QStringLiteral("□"), this);
    btnSystem = menuButton(QStringLiteral("btnSystem"), QStringLiteral("✕"), this);

    // The name gets stretch factor 1, so it takes all the spare width and pushes the minimise,
    // maximise and close buttons to the right edge.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(imgCorvel);
    layout->addWidget(Image);
    layout->addSpacing(8);
    for (QPushButton* b : {btnFile, btnSettings, btnView, btnHelp})
        layout->addWidget(b);
    layout->addSpacing(16);
    layout->addWidget(lblexprname, 1);
    for (QPushButton* b : {btnMinimized, btnMaximized, btnSystem})
        layout->addWidget(b);

    // The filter lets presses on the picture and the name start a move, and it tells a double
    // click on the name apart from one on the picture.
    for (QWidget* w : {static_cast<QWidget*>(Image), static_cast<QWidget*>(lblexprname)})
        w->installEventFilter(this);

    // window() is the top-level start window, so these buttons act on that window and not on the
    // bar.
    connect(btnMinimized, &QPushButton::clicked, this, [this] { window()->showMinimized(); });
    connect(btnMaximized, &QPushButton::clicked, this, &TMainTitleBar::toggleMaximized);
    // The close button only emits CloseRequested; whatever is connected to that signal decides
    // whether the window really closes.
    connect(btnSystem, &QPushButton::clicked, this, &TMainTitleBar::CloseRequested);
}

void TMainTitleBar::SetMenus(QMenu* file, QMenu* settings, QMenu* view, QMenu* help)
{
    const auto drop = [](QPushButton* button, QMenu* menu) {
        // The menu pops up 2 pixels right of the button's left edge and 2 pixels below its bottom
        // edge, in global coordinates.
        connect(button, &QPushButton::clicked, button,
                [button, menu] { menu->popup(button->mapToGlobal(QPoint(2, button->height() + 2))); });
        // The menu holds the mouse while it is open, so the button may never hear the
        // mouse leave, or hear it without repainting; checked once the closing has run
        // its course, as closing sends its own enter and leave.
        connect(menu, &QMenu::aboutToHide, button, [button] {
            // A zero-delay shot runs only after the event queue has delivered the enter and leave
            // events that closing the menu sends.
            QTimer::singleShot(0, button, [button] {
                // WA_UnderMouse is set from where the cursor really is, so the hover background
                // matches the mouse again.
                const bool under = button->rect().contains(button->mapFromGlobal(QCursor::pos()));
                button->setAttribute(Qt::WA_UnderMouse, under);
                button->update();
            });
        });
    };
    drop(btnFile, file);
    drop(btnSettings, settings);
    drop(btnView, view);
    drop(btnHelp, help);
}

void TMainTitleBar::toggleMaximized()
{
    QWidget* w = window();
    if (w->isMaximized())
        w->showNormal();
    else
        w->showMaximized();
}

void TMainTitleBar::startMove()
{
    // windowHandle() can be null before the window has a native handle; startSystemMove hands the
    // drag to the window system.
    if (QWindow* handle = window()->windowHandle())
        handle->startSystemMove();
}

bool TMainTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // A left press starts the move. Returning false lets the label still receive the press.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        startMove();
        return false;
    }
    // A double click is consumed. On the name it emits ExperimentNameDoubleClicked, and on the
    // picture it maximises or restores the window.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == lblexprname)
            Q_EMIT ExperimentNameDoubleClicked();
        else
            toggleMaximized();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMainTitleBar::mousePressEvent(QMouseEvent* event)
{
    // A press on the bar's own free area moves the window, but only with the left button.
    if (event->button() == Qt::LeftButton)
        startMove();
}

void TMainTitleBar::mouseDoubleClickEvent(QMouseEvent*)
{
    toggleMaximized();
}

} // namespace qlx
