// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRecentBar.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qlx {

namespace {

constexpr int kButtonPadding = 6;
constexpr int kPageMargin = 4;
// The bar is this wide at least, and widens to its captions up to its widest.
constexpr int kBaseWidth = 180;
constexpr int kMaxWidth = 240;

// A recent entry shows its caption whole when the bar is wide enough and ends in
// an ellipsis only when the caption does not fit the widest bar; its hint holds the
// whole caption and the file's path. It never widens the bar beyond that, so the bar
// needs no horizontal scroll bar.
class TRecentButton : public QPushButton {
public:
    TRecentButton(const QString& caption, QWidget* parent)
        : QPushButton(parent)
        , m_caption(caption)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setText(caption);
    }

    // The width the whole caption needs.
    int WholeWidth()
    {
        const QString shown = text();
        setText(m_caption);
        const int width = sizeHint().width();
        setText(shown);
        return width;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QPushButton::resizeEvent(event);
        // The room is what the style leaves for the text, padding and frame taken off.
        QStyleOptionButton option;
        initStyleOption(&option);
        option.rect = QRect(QPoint(0, 0), event->size());
        const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
        const QFontMetrics fm = fontMetrics();
        setText(fm.horizontalAdvance(m_caption) <= room ? m_caption : fm.elidedText(m_caption, Qt::ElideRight, room));
    }

private:
    QString m_caption;
};

} // namespace

TRecentBar::TRecentBar(QWidget* parent)
    : QToolBox(parent)
    , m_page(new QWidget(this))
    , m_layout(new QVBoxLayout(m_page))
{
    setObjectName(QStringLiteral("OutlookBar"));
    m_page->setObjectName(QStringLiteral("OutlookPageRecent"));
    m_layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    m_layout->addStretch();
    addItem(m_page, tr("近期实验"));
    setFixedWidth(kBaseWidth);
    // Long captions are cut to the bar's width rather than scrolled sideways.
    if (auto* scroll =
            qobject_cast<QScrollArea*>(m_page->parentWidget() ? m_page->parentWidget()->parentWidget() : nullptr)) {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab goes from experiment to experiment; the area around them is no stop of
        // its own (a screen reader would find a nameless pane there).
        scroll->setFocusPolicy(Qt::NoFocus);
    }
}

void TRecentBar::SetEntries(const QList<TRecentHistory::Entry>& entries,
                            const std::function<bool(const QString&)>& enabled)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_entries = entries;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const TRecentHistory::Entry& entry = m_entries[i];
        // Entries written before captions were stored on one line read the same.
        auto* button = new TRecentButton(entry.Caption.simplified(), m_page);
        button->setObjectName(QStringLiteral("recent%1").arg(i));
        button->setToolTip(entry.Caption.isEmpty() ? entry.Path : entry.Caption + u'\n' + entry.Path);
        button->setProperty("Tag", int(i));
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px %1px; }"
                                             "QPushButton:disabled { color: gray; }")
                                  .arg(kButtonPadding));
        button->setEnabled(enabled ? enabled(entry.Path) : true);
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (i < m_entries.size())
                Q_EMIT FileChosen(m_entries[i].Path);
        });
        m_layout->insertWidget(m_layout->count() - 1, button);
        m_buttons.append(button);
    }
    fitToCaptions();
}

void TRecentBar::fitToCaptions()
{
    // Room for the page's margins, the scroll area's frame and a vertical scroll bar
    // should the list grow long.
    int widest = 0;
    for (QPushButton* button : m_buttons)
        widest = std::max(widest, static_cast<TRecentButton*>(button)->WholeWidth());
    auto* scroll =
        qobject_cast<QScrollArea*>(m_page->parentWidget() ? m_page->parentWidget()->parentWidget() : nullptr);
    const int frame = scroll ? 2 * scroll->frameWidth() : 0;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    setFixedWidth(std::clamp(widest + 2 * kPageMargin + frame + bar, kBaseWidth, kMaxWidth));
}

} // namespace qlx
