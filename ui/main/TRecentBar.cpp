#include "TRecentBar.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qlx {

namespace {

constexpr int kButtonPadding = 6;

// A recent entry shows as much of its caption as the bar's width allows and ends
// in an ellipsis when cut; its hint holds the whole caption and the file's path.
// It never widens the bar, so the bar needs no horizontal scroll bar.
class TRecentButton : public QPushButton {
public:
    TRecentButton(const QString& caption, QWidget* parent)
        : QPushButton(parent)
        , m_caption(caption)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setText(caption);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QPushButton::resizeEvent(event);
        const int room = qMax(0, event->size().width() - 2 * kButtonPadding - 4);
        setText(fontMetrics().elidedText(m_caption, Qt::ElideRight, room));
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
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->addStretch();
    addItem(m_page, tr("近期实验"));
    // Long captions are cut to the bar's width rather than scrolled sideways.
    if (auto* scroll = qobject_cast<QScrollArea*>(m_page->parentWidget() ? m_page->parentWidget()->parentWidget() : nullptr))
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TRecentBar::SetEntries(const QList<TRecentHistory::Entry>& entries, const std::function<bool(const QString&)>& enabled)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_entries = entries;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const TRecentHistory::Entry& entry = m_entries[i];
        auto* button = new TRecentButton(entry.Caption, m_page);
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
                emit FileChosen(m_entries[i].Path);
        });
        m_layout->insertWidget(m_layout->count() - 1, button);
        m_buttons.append(button);
    }
}

} // namespace qlx
