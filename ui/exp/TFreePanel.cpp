// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFreePanel.h"

#include "engine/workbook/TLayout.h"
#include "uExpHelpers.h"
#include "ui/media/uFreePanelContent.h"
#include "widgets/TSkinController.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace qlx {

TPanelCaptionBar::TPanelCaptionBar(QWidget* frame)
    : QLabel(frame)
    , m_frame(frame)
{
    setFixedHeight(16);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAutoFillBackground(true);
    // The theme's selection colours, which follow a change of theme.
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void TPanelCaptionBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_frame->raise();
        m_grab = event->globalPosition().toPoint() - m_frame->pos();
        m_pressedAt = m_frame->pos();
        m_dragging = true;
    }
    QLabel::mousePressEvent(event);
}

void TPanelCaptionBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        QPoint to = event->globalPosition().toPoint() - m_grab;
        // Keep the caption bar reachable inside the page.
        if (QWidget* page = m_frame->parentWidget()) {
            to.setX(std::clamp(to.x(), 16 - m_frame->width(), std::max(0, page->width() - 16)));
            to.setY(std::clamp(to.y(), 0, std::max(0, page->height() - 16)));
        }
        m_frame->move(to);
    }
    QLabel::mouseMoveEvent(event);
}

void TPanelCaptionBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Where the panel stands is stored with the experiment.
    if (m_dragging && event->globalPosition().toPoint() - m_grab != m_pressedAt)
        MarkExperimentChanged();
    m_dragging = false;
    QLabel::mouseReleaseEvent(event);
}

TMemoPanel::TMemoPanel(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::Box);
}

bool TMemoPanel::SaveContent(QIODevice& stream)
{
    const QByteArray bytes = toPlainText().toUtf8();
    return stream.write(bytes) == bytes.size();
}

QRect TFreePanel::ClampedBounds(const TLayoutPanelInfo& r)
{
    // Bounds come from workbook files: keep them to sizes a widget can have.
    return QRect(std::clamp(r.Left, 0, 10000), std::clamp(r.Top, 0, 10000), std::clamp(r.Width, 16, 4096),
                 std::clamp(r.Height, 16, 4096));
}

TFreePanel::TFreePanel(QWidget* parent, TLayout& layout, TLayoutPanelInfo& record, const QString& experimentFolder)
    : QFrame(parent)
    , m_layout(layout)
    , m_record(record)
{
    hide();
    setObjectName(record.Name);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setProperty("Tag", layout.Index);
    setGeometry(ClampedBounds(record));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    m_caption = new TPanelCaptionBar(this);
    m_caption->setObjectName(record.Name + QStringLiteral("top"));
    m_caption->setText(record.Caption);
    column->addWidget(m_caption);

    m_close = new QPushButton(QStringLiteral("X"), m_caption);
    m_close->setObjectName(record.Name + QStringLiteral("btn"));
    m_close->setFlat(true);
    m_close->setFixedSize(16, 18);
    // On the caption bar's selection colour, in the theme's text colour for it.
    const QString closeLook =
        QStringLiteral("QPushButton { color: palette(highlighted-text); border: none; background: transparent; }");
    SetThemedStyleSheet(m_close, closeLook, closeLook);
    auto* bar = new QHBoxLayout(m_caption);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch(1);
    bar->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, this, [this] { Q_EMIT CloseRequested(this); });

    if (record.Style == TLayoutPanelInfo::kStyleMemo) {
        auto* memo = new TMemoPanel(this);
        memo->setObjectName(record.Name + QStringLiteral("mmo"));
        if (record.Content)
            memo->setPlainText(QString::fromUtf8(*record.Content));
        record.Component = memo;
        connect(memo, &QPlainTextEdit::textChanged, this, [] { MarkExperimentChanged(); });
        m_content = memo;
        column->addWidget(memo, 1);
    } else if (QWidget* content = CreateFreePanelContent(*this, record, experimentFolder)) {
        m_content = content;
        column->addWidget(content, 1);
    } else {
        // A view panel (its window arrives through PlaceView) or a kind whose content
        // control the program lacks: the record keeps its stored content.
        m_content = new QWidget(this);
        m_content->setObjectName(record.Name + QStringLiteral("area"));
        column->addWidget(m_content, 1);
        m_content->setLayout(new QVBoxLayout);
        m_content->layout()->setContentsMargins(0, 0, 0, 0);
    }
    // A page holds several panels side by side: Tab goes on to the next one rather
    // than into the text of a note or an editor.
    for (auto* text : findChildren<QPlainTextEdit*>())
        text->setTabChangesFocus(true);
    for (auto* text : findChildren<QTextEdit*>())
        text->setTabChangesFocus(true);
}

// The record may already be gone (its layout deleted first): whoever frees a panel
// while its record lives clears the record's Component beforehand.
TFreePanel::~TFreePanel() = default;

} // namespace qlx
