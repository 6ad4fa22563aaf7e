// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TUserGuideWindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qlx {

// 1 gives zh and 3 gives ru; 2 and every other value fall to en.
QString UserGuideLanguageCode(int dispatcherLanguage)
{
    switch (dispatcherLanguage) {
    case 1:
        return QStringLiteral("zh");
    case 3:
        return QStringLiteral("ru");
    default:
        return QStringLiteral("en");
    }
}

// appDir is joined as given, so it must end in a separator: "/opt/qlx/" with language 3 gives
// "/opt/qlx/guide/ru/index.html".
QString UserGuideStartPage(const QString& appDir, int dispatcherLanguage)
{
    return appDir + QStringLiteral("guide/") + UserGuideLanguageCode(dispatcherLanguage) +
           QStringLiteral("/index.html");
}

namespace {

// Pictures of whole windows are wider than the guide's page: they are scaled down
// smoothly once, as they load, rather than by the page at every paint.
constexpr int kPictureWidth = 700;

class TGuideBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // Only images are changed, and only after the base class has loaded them; a picture that
    // cannot be decoded has width 0 and is passed on untouched.
    QVariant loadResource(int type, const QUrl& name) override
    {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource)
            return resource;
        QImage picture;
        if (resource.canConvert<QImage>())
            picture = resource.value<QImage>();
        else if (resource.canConvert<QByteArray>())
            picture.loadFromData(resource.toByteArray());
        if (picture.width() <= kPictureWidth)
            return resource;
        // A 1400 x 900 picture comes back as 700 x 450, with the height scaled in step.
        return picture.scaledToWidth(kPictureWidth, Qt::SmoothTransformation);
    }
};

// The icons come from the parent's style, so they follow the platform look; auto-raise draws each
// button flat until the pointer is over it.
QToolButton* navigationButton(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TUserGuideWindow::TUserGuideWindow(const QString& startPage, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_startPage(startPage)
{
    setObjectName(QStringLiteral("fUserGuide"));
    setWindowTitle(tr("用户指南"));
    // Closing the window frees it, so no pointer to it may be kept past its close.
    setAttribute(Qt::WA_DeleteOnClose);

    m_back = navigationButton(this, "btnGuideBack", tr("后退"), QStyle::SP_ArrowBack);
    m_forward = navigationButton(this, "btnGuideForward", tr("前进"), QStyle::SP_ArrowForward);
    m_home = navigationButton(this, "btnGuideHome", tr("目录"), QStyle::SP_DirHomeIcon);
    // Both buttons start greyed out because there is no history yet; the browser's availability
    // signals enable them later.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    m_browser = new TGuideBrowser(this);
    m_browser->setObjectName(QStringLiteral("GuideBrowser"));
    // The pages stay inside the window; a link out of the guide goes to the desktop.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // A relative link is resolved against the page shown, so "setup.html" from
        // guide/en/index.html opens guide/en/setup.html; web and mail links go to the desktop's
        // handler.
        if (url.isRelative() || url.isLocalFile())
            m_browser->setSource(url.isRelative() ? m_browser->source().resolved(url) : url);
        else
            QDesktopServices::openUrl(url);
    });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    // Home goes back to the first source the browser was given, which is the start page.
    connect(m_home, &QToolButton::clicked, m_browser, &QTextBrowser::home);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 0);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_home);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);

    // Beside the program on a 1024 x 768 screen, with room for the pictures, and over
    // the middle of the window that opened it.
    resize(kPictureWidth + 60, 640);
    if (parent)
        move(parent->geometry().center() - rect().center());
    // An absolute file URL gives relative links and pictures a base to resolve against.
    m_browser->setSource(QUrl::fromLocalFile(QFileInfo(startPage).absoluteFilePath()));
}

} // namespace qlx
