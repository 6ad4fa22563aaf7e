// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TfWelcome.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/startup/TAppObjects.h"

#ifndef QLX_VERSION_TEXT
#define QLX_VERSION_TEXT "0.0.0"
#endif

namespace qlx {

namespace {

constexpr int kRefreshMs = 50;

QString parserFirmware()
{
    const TGlobals& g = Globals();
    if (!g.Objects || !App().LinkParser)
        return QString();
    return App().LinkParser->FirmwareVersion();
}

// Blanks and control characters off both ends: the collector pads its firmware text
// with zero bytes to the length of its report.
QString trimControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString ProductName()
{
    return QStringLiteral("QLX");
}

QString ProductVersion()
{
    return QStringLiteral(QLX_VERSION_TEXT);
}

QPixmap MakerLogo(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, size.width() - 2, size.height() - 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
    painter.drawRoundedRect(box, box.height() / 4, box.height() / 4);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(box.height() * 0.55));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, ProductName());
    return pixmap;
}

TfWelcome::TfWelcome(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_firmware(parserFirmware)
{
    setObjectName(QStringLiteral("fWelcome"));
    setWindowTitle(tr("欢迎界面"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    // White whatever the skin or colour theme, so its texts are black.
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setFixedSize(460, 260);

    imgCorvel = new QLabel(this);
    imgCorvel->setObjectName(QStringLiteral("imgCorvel"));
    imgCorvel->setPixmap(MakerLogo(QSize(150, 60)));
    labProdutName = new QLabel(this);
    labProdutName->setObjectName(QStringLiteral("labProdutName"));
    QFont big = labProdutName->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    labProdutName->setFont(big);
    labSoftVersion = new QLabel(this);
    labSoftVersion->setObjectName(QStringLiteral("labSoftVersion"));
    labFirewareVersion = new QLabel(this);
    labFirewareVersion->setObjectName(QStringLiteral("labFirewareVersion"));
    labBottom = new QLabel(this);
    labBottom->setObjectName(QStringLiteral("labBottom"));
    labBottom->setAlignment(Qt::AlignCenter);

    // Both versions start empty; the bottom label gets its text.
    labSoftVersion->clear();
    labFirewareVersion->clear();
    imgCorvel->show();
    labBottom->setText(tr("传感器数据采集与分析"));

    auto* versions = new QVBoxLayout;
    versions->addWidget(labProdutName);
    versions->addWidget(labSoftVersion);
    versions->addWidget(labFirewareVersion);
    versions->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(imgCorvel, 0, Qt::AlignTop);
    top->addSpacing(20);
    top->addLayout(versions, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addLayout(top, 1);
    layout->addWidget(labBottom);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kRefreshMs);
    connect(Timer, &QTimer::timeout, this, &TfWelcome::ShowVersions);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfWelcome::ShowVersions()
{
    labProdutName->setText(ProductName());
    labSoftVersion->setText(QStringLiteral("v%1").arg(ProductVersion()));
    // The firmware answers while start-up goes on, so this runs on every tick.
    const QString firmware = m_firmware ? trimControls(m_firmware()) : QString();
    if (firmware.size() > 2)
        labFirewareVersion->setText(LangTexts().UWelcome_Firmware.arg(firmware));
}

void TfWelcome::showEvent(QShowEvent* event)
{
    ShowVersions();
    Timer->start();
    QDialog::showEvent(event);
}

void TfWelcome::mousePressEvent(QMouseEvent*)
{
    // Labels pass their clicks on, so a click anywhere closes the window.
    Dismiss();
}

void TfWelcome::keyPressEvent(QKeyEvent* event)
{
    // Without a button to take the focus, the window itself answers the keys a
    // button would: Enter and Space as the click, Escape as its cancel.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Dismiss();
        return;
    case Qt::Key_Escape:
        Timer->stop();
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void TfWelcome::Dismiss()
{
    Timer->stop();
    if (isModal())
        accept();
    else
        close();
}

} // namespace qlx
