// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TfClassViewCode.h"

#include "TClassViewServerProxy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qlx {

// Asks ClassViewModule with nullptr for the module; when there is none, the result is a null
// image.
QImage QrCodeImage(const QByteArray& text)
{
    IClassViewModule* module = ClassViewModule(nullptr);
    return module ? module->QrCode(text) : QImage();
}

TfClassViewCode::TfClassViewCode(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClassView"));
    setWindowTitle(tr("分享到课堂"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(tr("用手机、平板或电脑扫描二维码，或在浏览器中输入下面的地址（同一网络内）："), this);
    hint->setWordWrap(true);
    QFont hintFont = hint->font();
    hintFont.setPointSizeF(hintFont.pointSizeF() * 1.3);
    hint->setFont(hintFont);
    layout->addWidget(hint);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgCode"));
    m_picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_picture, 1);
    m_addressLabel = new QLabel(this);
    m_addressLabel->setObjectName(QStringLiteral("lblAddress"));
    m_addressLabel->setAlignment(Qt::AlignCenter);
    m_addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = m_addressLabel->font();
    // The address is drawn bold, monospaced and at twice the default point size.
    big.setPointSizeF(big.pointSizeF() * 2.0);
    big.setBold(true);
    big.setFamily(QStringLiteral("DejaVu Sans Mono"));
    m_addressLabel->setFont(big);
    // One line: a break inside the address is read as two things from the back.
    m_addressLabel->setWordWrap(false);
    layout->addWidget(m_addressLabel);
    auto* row = new QHBoxLayout;
    m_viewers = new QLabel(this);
    m_viewers->setObjectName(QStringLiteral("lblViewers"));
    m_viewers->setFont(hintFont);
    row->addWidget(m_viewers, 1);
    m_stop = new QPushButton(tr("停止分享"), this);
    m_stop->setObjectName(QStringLiteral("btnStopShare"));
    row->addWidget(m_stop);
    layout->addLayout(row);
    connect(m_stop, &QPushButton::clicked, this, &TfClassViewCode::StopRequested);
    // Shows a count of zero at once, so the label is never blank.
    SetViewers(0);
    resize(820, 720);
}

void TfClassViewCode::SetAddress(const QString& address)
{
    m_address = address;
    // The code is rebuilt from the address's UTF-8 bytes each time it is set.
    m_code = QrCodeImage(address.toUtf8());
    m_addressLabel->setText(address);
    // Whole pixels per module keep the code sharp when projected; about 400 pixels.
    if (!m_code.isNull()) {
        // Integer division gives whole pixels per module, with at least 4: a 29-pixel image gets
        // 13, making 377 pixels, and a 121-pixel one gets 4. Fast transformation keeps the module
        // edges hard. A null code leaves the previous picture in place.
        const int scale = std::max(4, 400 / m_code.width());
        m_picture->setPixmap(
            QPixmap::fromImage(m_code.scaled(m_code.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
}

void TfClassViewCode::SetViewers(int count)
{
    m_viewers->setText(tr("正在观看的设备：%1").arg(count));
}

} // namespace qlx
