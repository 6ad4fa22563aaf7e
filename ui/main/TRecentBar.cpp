#include "TRecentBar.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace qlx {

TRecentBar::TRecentBar(QWidget* parent)
    : QToolBox(parent)
    , m_page(new QWidget(this))
    , m_layout(new QVBoxLayout(m_page))
{
    setObjectName(QStringLiteral("OutlookBar"));
    m_page->setObjectName(QStringLiteral("OutlookPageRecent"));
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->addStretch();
    addItem(m_page, QStringLiteral("近期实验"));
}

void TRecentBar::SetEntries(const QList<TRecentHistory::Entry>& entries, const std::function<bool(const QString&)>& enabled)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_entries = entries;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const TRecentHistory::Entry& entry = m_entries[i];
        auto* button = new QPushButton(m_page);
        button->setObjectName(QStringLiteral("recent%1").arg(i));
        button->setText(entry.Caption);
        button->setToolTip(entry.Path);
        button->setProperty("Tag", int(i));
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px 6px; }"
                                             "QPushButton:disabled { color: gray; }"));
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
