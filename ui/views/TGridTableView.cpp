// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TGridTableView.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <optional>

namespace qlx {

namespace {

// A scroll bar whose new range or steps are painted only when they show differently,
// and whose picture is drawn by the style only when its look changes: once a run
// holds thousands of rows the handle is at its smallest and stays at the top, or at
// the bottom while the table follows the run, and each tick would draw the whole bar
// for nothing (the style's gradient groove is one of the dearest things the table
// paints).
class TGridScrollBar : public QScrollBar {
public:
    explicit TGridScrollBar(Qt::Orientation orientation)
        : QScrollBar(orientation)
    { }

protected:
    void sliderChange(SliderChange change) override
    {
        if ((change == SliderRangeChange || change == SliderStepsChange) && m_painted && *m_painted == look())
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* event) override
    {
        // Pointed at or held, the bar shows which part: the style draws it as it is.
        if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
            m_picture = QPixmap();
            m_painted = look();
            QScrollBar::paintEvent(event);
            return;
        }
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        const TLook now = look(option);
        const TPictureKey key{now,
                              option.rect.size(),
                              option.state,
                              option.activeSubControls,
                              option.palette.cacheKey(),
                              devicePixelRatio()};
        if (m_picture.isNull() || key != m_pictureKey) {
            m_picture = QPixmap(option.rect.size() * devicePixelRatio());
            m_picture.setDevicePixelRatio(devicePixelRatio());
            m_picture.fill(Qt::transparent);
            QPainter picture(&m_picture);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &picture, this);
            m_pictureKey = key;
        }
        m_painted = now;
        QPainter(this).drawPixmap(0, 0, m_picture);
    }
    void changeEvent(QEvent* event) override
    {
        m_painted.reset();
        m_picture = QPixmap();
        QScrollBar::changeEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        m_painted.reset();
        QScrollBar::resizeEvent(event);
    }

private:
    // What the bar shows: where the handle is and whether either end is reached.
    struct TLook {
        QRect Handle;
        bool AtMinimum;
        bool AtMaximum;
        bool operator==(const TLook&) const = default;
    };
    // Everything the style draws the bar from.
    struct TPictureKey {
        TLook Look;
        QSize Size;
        QStyle::State State;
        QStyle::SubControls Active;
        qint64 Palette;
        qreal Ratio;
        bool operator==(const TPictureKey&) const = default;
    };
    TLook look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return look(option);
    }
    TLook look(const QStyleOptionSlider& option) const
    {
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
    }

    std::optional<TLook> m_painted;
    QPixmap m_picture;
    TPictureKey m_pictureKey{};
};

} // namespace

TGridTableView::TGridTableView(QWidget* parent)
    : QTableView(parent)
{
    setVerticalScrollBar(new TGridScrollBar(Qt::Vertical));
    // The arrows move between cells; Tab goes on to the next control (a table that
    // takes Tab wraps round from its last cell and never lets the keyboard out).
    setTabKeyNavigation(false);
}

void TGridTableView::setModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    m_appendedFrom = -1;
    m_fullLayoutDue = true;
    QTableView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (parent.isValid() || last + 1 != this->model()->rowCount())
            fullLayoutDue();
        else
            rowsAppended(first, last);
    });
    const auto full = [this] { fullLayoutDue(); };
    connect(model, &QAbstractItemModel::modelReset, this, full);
    connect(model, &QAbstractItemModel::layoutChanged, this, full);
    connect(model, &QAbstractItemModel::rowsRemoved, this, full);
    connect(model, &QAbstractItemModel::rowsMoved, this, full);
    connect(model, &QAbstractItemModel::columnsInserted, this, full);
    connect(model, &QAbstractItemModel::columnsRemoved, this, full);
    connect(model, &QAbstractItemModel::columnsMoved, this, full);
}

void TGridTableView::rowsAppended(int first, int)
{
    m_appendedFrom = m_appendedFrom < 0 ? first : std::min(m_appendedFrom, first);
}

void TGridTableView::fullLayoutDue()
{
    m_fullLayoutDue = true;
}

bool TGridTableView::growScrollRange()
{
    // Rows appended, all of one height, the headers and the columns as they were: the
    // range grows by the rows added. Laying the whole table out again would restack
    // and repaint the frame and both bars.
    QScrollBar* bar = verticalScrollBar();
    const QHeaderView* rows = verticalHeader();
    if (verticalScrollMode() != ScrollPerItem || !rows->isHidden() || rows->sectionsHidden() ||
        rows->sectionResizeMode(0) != QHeaderView::Fixed || bar->maximum() <= 0)
        return false;
    // The rows that fit below the last top row stay as many: the page step the last
    // full layout gave. (The range itself may already count the new rows: the table
    // lays its scroll bars out when the row count changes, before this runs.) The bar
    // stays shown, so the scroll area need not hear of the new range: it would lay
    // itself out again.
    const int fitting = bar->pageStep();
    const bool heldAtTheEdge = bar->value() == bar->maximum();
    {
        const QSignalBlocker quiet(bar);
        bar->setRange(0, model()->rowCount() - fitting);
    }
    if (heldAtTheEdge) {
        // Scrolled to the end, the last row was held at the bottom edge; now the rows
        // align to the top row again, as a table laid out afresh shows them.
        verticalHeader()->setOffsetToSectionPosition(bar->value());
        updateEditorGeometries();
        viewport()->update();
    }
    return true;
}

TGridTableView::TCheapLayout TGridTableView::currentLayout() const
{
    const QHeaderView* columns = horizontalHeader();
    return {model() ? model()->rowCount() : 0, viewport()->size(), columns->length(), columns->count(),
            columns->isHidden() ? 0 : columns->sizeHint().height()};
}

bool TGridTableView::event(QEvent* event)
{
    m_cheapLayout.reset();
    return QTableView::event(event);
}

void TGridTableView::updateGeometries()
{
    const bool current = m_cheapLayout && *m_cheapLayout == currentLayout();
    m_cheapLayout.reset();
    if (!current)
        QTableView::updateGeometries();
}

void TGridTableView::doItemsLayout()
{
    m_cheapLayout.reset();
    const int appendedFrom = m_appendedFrom;
    const bool full = m_fullLayoutDue || appendedFrom < 0;
    m_appendedFrom = -1;
    m_fullLayoutDue = false;
    if (full) {
        QTableView::doItemsLayout();
        return;
    }
    if (growScrollRange()) {
        m_cheapLayout = currentLayout();
        return;
    }
    // The scroll range grows; of the cells only the new rows that are in view change,
    // unless the new range moved the rows.
    const QPoint offset(horizontalOffset(), verticalOffset());
    updateGeometries();
    const int top = rowViewportPosition(appendedFrom);
    QWidget* area = viewport();
    const bool moved = offset != QPoint(horizontalOffset(), verticalOffset());
    if (!moved && top >= 0 && top < area->height())
        area->update(0, top, area->width(), area->height() - top);
    else if (moved || (top < 0 && rowViewportPosition(model()->rowCount() - 1) >= 0))
        area->update();
}

} // namespace qlx
