// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrm1DView.h"

#include "base/ShownNumber.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uFormatFloat.h"
#include "engine/core/uPubFunction.h"
#include "engine/sensors/uSensorIDs.h"
#include "engine/workbook/T1DSerie.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "uMeterGauges.h"
#include "uViewDock.h"
#include "widgets/TSkinController.h"

#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>

// Q_INIT_RESOURCE has to be expanded outside any namespace, which is why this wrapper sits above
// namespace qlx. It registers the "meters" resource so the ":/meters/..." pixmaps that BuildPages
// loads can be found.
static void InitMeterPictures()
{
    Q_INIT_RESOURCE(meters);
}

namespace qlx {

namespace {
// Indexed by Page, so the order must follow the enum. SetViewKind matches a view's kind against
// these texts, and ShowPage writes them back into the view's Type.
const std::array<QString, TFrm1DView::PageCount> kKindTexts{
    QStringLiteral("DIGITAL"), QStringLiteral("ANGLE"), QStringLiteral("BARCHART"), QStringLiteral("FORCE"),
    QStringLiteral("PH"),      QStringLiteral("TEMP"),  QStringLiteral("RULER"),    QStringLiteral("EC")};
// Object names of the page widgets, in Page order, like kHeadNames below.
const std::array<QString, TFrm1DView::PageCount> kPageNames{
    QStringLiteral("TabSheetDigital"), QStringLiteral("TabSheetAngle"), QStringLiteral("TabSheetBar"),
    QStringLiteral("TSForce"),         QStringLiteral("TSPH"),          QStringLiteral("TSTemp"),
    QStringLiteral("TSRuler"),         QStringLiteral("TSEC")};
const std::array<QString, TFrm1DView::PageCount> kHeadNames{QStringLiteral("DigitalHead"), QStringLiteral("AngleHead"),
                                                            QStringLiteral("BarHead"),     QStringLiteral("ForceHead"),
                                                            QStringLiteral("PHHead"),      QStringLiteral("TempHead"),
                                                            QStringLiteral("RulerHead"),   QStringLiteral("ECHead")};
// Height of every page's header. LayoutPages sets the digital label's top edge at this height and
// the other meters' top edge 4 px below it.
constexpr int kHeadHeight = 40;
// Data of the four display actions. RebuildMenu removes only actions whose data is 0 or more (the
// separator and the column items), so these four survive each rebuild.
constexpr int kPictureTag = -1;

// Halves to even, as the meter's automatic range rounds; beyond the double range the
// value itself.
double RoundEven(double x)
{
    // With the default rounding mode, nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives
    // 4.
    const double r = std::nearbyint(x);
    return std::isfinite(r) ? r : x;
}
} // namespace

int PictureKindOfSensor(int sensorId)
{
    // IDs outside 1..255 are rejected before PicShowTable is indexed. Only table values 1..5 later
    // pick a picture page in ShowPictureKind.
    if (sensorId < 1 || sensorId > 255)
        return 0;
    return Globals().PicShowTable[static_cast<std::size_t>(sensorId)];
}

TMeterHead::TMeterHead(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    SetThemedStyleSheet(
        this,
        QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f7fb, "
                       "stop:1 #c9d5e6); color: #10305a; font-weight: bold; border-bottom: 1px solid #8a9bb4; }"),
        QStringLiteral("QLabel { background: palette(button); color: palette(button-text); font-weight: bold; "
                       "border-bottom: 1px solid palette(mid); }"));
    // Shows the "no sensor" text until ShowLine puts the column's caption on every header.
    setText(LangTexts().frmMain_NoSensor);
    setCursor(Qt::PointingHandCursor);
}

void TMeterHead::mousePressEvent(QMouseEvent* event)
{
    // Only a left press emits Clicked. The base handler still runs for every button.
    if (event->button() == Qt::LeftButton)
        Q_EMIT Clicked();
    QLabel::mousePressEvent(event);
}

TFrm1DView::TFrm1DView(QWidget* parent)
    : QWidget(parent)
{
    // Must run before BuildPages, which loads the meter pixmaps from the resource.
    InitMeterPictures();
    setObjectName(QStringLiteral("Frm1DView"));
    // Reached by Tab like any control, so that a screen reader can read its value and
    // the menu key opens its menu.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("仪表"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("DataView"));
    layout->addWidget(m_stack);
    BuildPages();

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu"));
    m_n9 = m_menu->addAction(tr("数字方式"));
    m_n10 = m_menu->addAction(tr("仪表方式"));
    m_n11 = m_menu->addAction(tr("柱图方式"));
    m_n12 = m_menu->addAction(tr("图形方式"));
    // Each index i goes to MenuDisplay, so the order here fixes the mapping: 0 digital, 1 dial, 2
    // bar, 3 picture meter.
    const std::array<QAction*, 4> items{m_n9, m_n10, m_n11, m_n12};
    for (int i = 0; i < 4; ++i) {
        items[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("N%1").arg(9 + i));
        items[static_cast<std::size_t>(i)]->setData(kPictureTag);
        connect(items[static_cast<std::size_t>(i)], &QAction::triggered, this, [this, i] { MenuDisplay(i); });
    }
    // Hidden until RebuildMenu finds a picture kind above 0.
    m_n12->setVisible(false);
    // The column items are rebuilt just before each showing, so they follow the workbook's current
    // column list.
    connect(m_menu, &QMenu::aboutToShow, this, &TFrm1DView::RebuildMenu);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // The polling period. The timer is started only by ShowLine, so nothing updates before a line
    // is shown.
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &TFrm1DView::OnTimer);
}

TFrm1DView::~TFrm1DView() = default;

void TFrm1DView::BuildPages()
{
    // Stack index equals Page value, because the pages are added in enum order. CurrentPage and
    // ShowPage rely on this.
    for (int page = 0; page < PageCount; ++page) {
        auto* widget = new QWidget(m_stack);
        widget->setObjectName(kPageNames[static_cast<std::size_t>(page)]);
        widget->setAutoFillBackground(true);
        auto* head = new TMeterHead(widget);
        head->setObjectName(kHeadNames[static_cast<std::size_t>(page)]);
        connect(head, &TMeterHead::Clicked, this, [this, page] { HeaderClicked(page); });
        m_pages[static_cast<std::size_t>(page)] = widget;
        m_heads[static_cast<std::size_t>(page)] = head;
        m_stack->addWidget(widget);
    }
    // The meters are children of their pages with no layout. LayoutPages places each one by hand
    // on every resize.
    m_digital = new QLabel(ShownNumber(QStringLiteral("0.00")), m_pages[Digital]);
    m_digital->setObjectName(QStringLiteral("DigitalView"));
    m_digital->setAlignment(Qt::AlignCenter);
    QFont digits(QStringLiteral("DejaVu Sans"));
    digits.setPointSize(48);
    digits.setBold(true);
    m_digital->setFont(digits);
    SetThemedStyleSheet(m_digital, QStringLiteral("color: #0a2a6a;"), QStringLiteral("color: palette(window-text);"));

    m_angle = new TDialGauge(m_pages[Angle]);
    m_angle->SetValueText(ShownNumber(QStringLiteral("0.00")));
    m_angle->setObjectName(QStringLiteral("AngleView"));
    // Placeholder range until a column's range or the automatic range replaces it through
    // SetRangeMax.
    m_angle->SetRange(-1, 1);

    m_bar = new TBarGauge(TBarGauge::Style::Vertical, m_pages[Bar]);
    m_bar->setObjectName(QStringLiteral("barView"));
    m_bar->SetRange(-1, 1);
    m_bar->SetStep(0.5);

    m_forceLeft = new QLabel(m_pages[Force]);
    m_forceLeft->setObjectName(QStringLiteral("ForceImageLeft"));
    m_forceLeft->setPixmap(QPixmap(QStringLiteral(":/meters/force_left.png")));
    m_forceLeft->setScaledContents(true);
    m_forceRight = new QLabel(m_pages[Force]);
    m_forceRight->setObjectName(QStringLiteral("ForceImageRight"));
    m_forceRight->setPixmap(QPixmap(QStringLiteral(":/meters/force_right.png")));
    m_forceRight->setScaledContents(true);
    m_force = new TBarGauge(TBarGauge::Style::Vertical, m_pages[Force]);
    m_force->setObjectName(QStringLiteral("ForceView"));
    m_force->SetRange(-1, 1);
    m_force->SetStep(0.5);

    m_phPicture = new QLabel(m_pages[PH]);
    m_phPicture->setObjectName(QStringLiteral("PHImage"));
    m_phPicture->setPixmap(QPixmap(QStringLiteral(":/meters/ph_strip.png")));
    m_phPicture->setScaledContents(true);
    m_ph = new TBarGauge(TBarGauge::Style::Thumb, m_pages[PH]);
    m_ph->setObjectName(QStringLiteral("PHView"));
    // Fixed 1..14 scale. SetRangeMax never touches m_ph, so the pH meter keeps this range for
    // every column.
    m_ph->SetRange(1, 14);
    m_ph->SetStep(1);
    m_ph->SetValue(1);

    m_temperature = new TThermometerGauge(m_pages[Temp]);
    m_temperature->setObjectName(QStringLiteral("TemperatureView"));
    m_temperature->SetRange(-1, 1);
    m_temperature->SetStep(0.5);
    m_temperatureRound = new TRoundIndicator(m_pages[Temp]);
    m_temperatureRound->setObjectName(QStringLiteral("TemperatureRound"));

    m_ruler = new TBarGauge(TBarGauge::Style::Ruler, m_pages[Ruler]);
    m_ruler->setObjectName(QStringLiteral("RulerView"));
    // The ruler starts at 0..2, unlike the other ±1 meters.
    m_ruler->SetRange(0, 2);
    m_ruler->SetStep(0.5);

    m_compass = new TCompassGauge(m_pages[EC]);
    m_compass->setObjectName(QStringLiteral("ECView"));
}

void TFrm1DView::Dock(QObject* parent)
{
    DockViewWidget(*this, parent);
}

void TFrm1DView::SetView(TView* view, TWorkBook* workbook)
{
    // Only stored here. ShowLine, OnTimer, RebuildMenu and SelectColumn need m_workbook, and
    // ShowPage writes into m_view when set.
    m_view = view;
    m_workbook = workbook;
}

int TFrm1DView::CurrentPage() const
{
    return m_stack->currentIndex();
}

// An unknown kind text leaves the current page unchanged, yet it is still kept in m_viewKind.
// Unlike ShowPage, this does not write the kind back into the view.
void TFrm1DView::SetViewKind(const QString& kind)
{
    m_viewKind = kind;
    for (int page = 0; page < PageCount; ++page) {
        if (kKindTexts[static_cast<std::size_t>(page)] == kind) {
            m_stack->setCurrentIndex(page);
            return;
        }
    }
}

void TFrm1DView::ShowPage(int page)
{
    // Out-of-range pages are ignored.
    if (page < 0 || page >= PageCount)
        return;
    m_stack->setCurrentIndex(page);
    m_viewKind = kKindTexts[static_cast<std::size_t>(page)];
    // The kind is saved with the layout.
    if (m_view) {
        // Type is written under the view's lock.
        std::lock_guard guard(m_view->Lock());
        m_view->Type = m_viewKind;
    }
}

void TFrm1DView::ShowPictureKind()
{
    // Picture kinds 1..5 map onto pages Force..EC: kind 1 gives Force (3), kind 3 gives Temp (5),
    // kind 5 gives EC (7). Other kinds change nothing.
    if (m_pictureKind >= 1 && m_pictureKind <= 5)
        ShowPage(Force + m_pictureKind - 1);
}

void TFrm1DView::SetFixedFromColumn(const TColumnObject& column)
{
    // A fixed range applies only to raw columns in slots up to 6 whose sensor is not SensorID67.
    // Every other column gets the automatic, outward-growing range in ShowValue.
    const bool sensorColumn = column.Type() == kColumnTypeRaw && column.Slot() <= 6;
    m_fixedRange = sensorColumn && column.Sensorid() != SensorIDs().SensorID67;
    m_slot = column.Slot();
}

void TFrm1DView::ShowLine(const T1DSerie& serie)
{
    m_caption = CaptionWithUnit(serie.Name, serie.DataUnit, serie.DataColumn);
    m_unit = serie.DataUnit;
    setAccessibleName(m_caption);
    m_timer->start();
    for (TMeterHead* head : m_heads)
        head->setText(m_caption);
    // Without a workbook or with an unknown column the caption still changes and the timer runs.
    // m_columnVar then keeps whatever an earlier call set.
    const TColumnPtr column = m_workbook ? m_workbook->FindColumn(serie.DataColumn) : nullptr;
    if (!column)
        return;
    m_columnVar = column->VarName();
    if (column->Type() == kColumnTypeRaw && column->Slot() <= 6) {
        // Max is set first and min second. SetRangeMin recomputes the scales with both new ends,
        // so the intermediate state from SetRangeMax is overwritten.
        SetRangeMax(column->Max());
        SetRangeMin(column->Min());
    }
    SetFixedFromColumn(*column);
    m_formatText = m_workbook->GetFormatStr(m_columnVar);
    // The label shows the format text until the first timer tick puts a value in its place.
    m_digital->setText(m_formatText);
    m_pictureKind = column->Type() == kColumnTypeRaw ? PictureKindOfSensor(column->Sensorid()) : 0;
}

void TFrm1DView::OnTimer()
{
    // The column is looked up by variable name on every tick. A missing column or variable shows
    // 0.
    const TColumnPtr column = m_workbook && !m_columnVar.isEmpty() ? m_workbook->FindColumn(m_columnVar) : nullptr;
    ShowValue(column ? column->LastAdded().Value : 0.0);
}

void TFrm1DView::ShowValue(double x)
{
    // An empty formula row or an overflow shows nothing new.
    if (!std::isfinite(x))
        return;
    // The range grows automatically unless it is fixed, and it also grows while stored data is
    // open even when fixed. m_autoMax and m_autoMin only ever move outward, to about twice the
    // value. Example: x = 3.3 above 1 gives RoundEven(6.6) = 7; x = -1.25 below -1 gives
    // RoundEven(-2.5) = -2.
    if (!m_fixedRange || Globals().StoredDataOpen) {
        if (x > m_autoMax) {
            m_autoMax = RoundEven(2.0 * x);
            SetRangeMax(m_autoMax);
        }
        if (x < m_autoMin) {
            m_autoMin = RoundEven(2.0 * x);
            SetRangeMin(m_autoMin);
        }
    }
    const QString text = ShownNumber(FormatFloat(QStringLiteral("0.00#"), x));
    // The label and the accessible description are set only when their text changes, not on every
    // 500 ms tick.
    if (m_digital->text() != text)
        m_digital->setText(text);
    // Whatever the meter draws, a screen reader reads the number and its unit.
    if (const QString spoken = m_unit.isEmpty() ? text : text + u' ' + m_unit; accessibleDescription() != spoken)
        setAccessibleDescription(spoken);
    // Every meter is updated, shown or not, so switching pages shows the current value at once.
    m_angle->SetValue(x);
    m_angle->SetValueText(ShownNumber(FormatFloat(QStringLiteral("0.00"), x)));
    m_bar->SetValue(x);
    m_force->SetValue(x);
    m_ph->SetValue(x);
    m_temperature->SetValue(x);
    // The round indicator uses the column's own format, falling back to "0.00" when there is none.
    m_temperatureRound->SetText(
        ShownNumber(FormatFloat(m_formatText.isEmpty() ? QStringLiteral("0.00") : m_formatText, x)));
    m_ruler->SetValue(x);
    m_compass->SetValue(x);
}

void TFrm1DView::SetRangeMax(double m)
{
    m_meterMax = m;
    // A quarter of the span becomes the step. Example: -1..7 gives 2. A zero or non-finite step,
    // as with the initial 0..0, stores m_meterMax but leaves every meter unchanged.
    const double step = (m_meterMax - m_meterMin) / 4.0;
    if (step == 0.0 || !std::isfinite(step))
        return;
    // The dial shows whole numbers at its ends unless that would cut off part of the
    // range (a sensor range inside ±1, or a fractional end).
    double dialMax = std::nearbyint(m_meterMax);
    // The maximum rounds to nearest and the minimum truncates toward zero; either is kept only if
    // the range still covers the exact ends. Examples: 0..9.6 gives a 0..10 dial; -3.7..12.2 keeps
    // the exact ends, since 12 < 12.2; -0.5..0.5 gives 0..0, which fails dialMax > dialMin and
    // falls back to the exact ends.
    double dialMin = std::trunc(m_meterMin);
    if (dialMax < m_meterMax || dialMin > m_meterMin || !(dialMax > dialMin)) {
        dialMax = m_meterMax;
        dialMin = m_meterMin;
    }
    if (dialMax > dialMin)
        m_angle->SetRange(dialMin, dialMax);
    // The bar, force and ruler meters take the exact range and step. The pH meter and the compass
    // are not rescaled.
    for (TBarGauge* bar : {m_bar, m_force, m_ruler}) {
        bar->SetRange(m_meterMin, m_meterMax);
        bar->SetStep(step);
    }
    m_temperature->SetRange(m_meterMin, m_meterMax);
    m_temperature->SetStep(step);
}

void TFrm1DView::SetRangeMin(double m)
{
    // Storing min and then rerunning SetRangeMax keeps all the range updates in one place.
    m_meterMin = m;
    SetRangeMax(m_meterMax);
}

void TFrm1DView::RebuildMenu()
{
    // Without a workbook even the picture item's visibility stays as it was.
    if (!m_workbook)
        return;
    m_n12->setVisible(m_pictureKind > 0);
    for (QAction* action : m_menu->actions()) {
        // Drops the previous separator (data 1) and column items (data = their position). The
        // display actions carry kPictureTag and stay. Removed actions are deleted through the
        // event loop.
        if (action->data().toInt() >= 0) {
            m_menu->removeAction(action);
            action->deleteLater();
        }
    }
    const std::vector<TColumnListEntry> columns = m_workbook->Columns().GetColumnList();
    if (columns.empty())
        return;
    QAction* separator = m_menu->addSeparator();
    separator->setData(1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int position = static_cast<int>(i);
        QAction* item = m_menu->addAction(columns[i].Column->Name() + u'(' + columns[i].Column->VarName() + u')');
        // The position is resolved again in SelectColumn against a freshly read column list, and
        // out-of-range positions are ignored there.
        item->setData(position);
        connect(item, &QAction::triggered, this, [this, position] { SelectColumn(position); });
    }
}

void TFrm1DView::SelectColumn(int position)
{
    if (!m_workbook)
        return;
    const std::vector<TColumnListEntry> columns = m_workbook->Columns().GetColumnList();
    if (position < 0 || position >= static_cast<int>(columns.size()))
        return;
    const TColumnPtr column = columns[static_cast<std::size_t>(position)].Column;
    // Choosing a column while a picture page is showing returns the view to Digital. The number,
    // dial and bar pages stay as they are.
    if (CurrentPage() > Bar)
        ShowPage(Digital);
    SetFixedFromColumn(*column);
    const QString varName = column->VarName();
    // The workbook identifies this window by m_handle, which defaults to this unless
    // SetOwnerHandle gave another.
    m_workbook->Bind1DView(m_handle, varName);
    m_formatText = column->GetFormatStr();
}

void TFrm1DView::HeaderClicked(int page)
{
    // Clicking a header cycles Digital → Angle → Bar → the sensor's picture page (or Digital when
    // there is none). Any picture page goes back to Digital.
    switch (page) {
    case Digital:
        ShowPage(Angle);
        break;
    case Angle:
        ShowPage(Bar);
        break;
    case Bar:
        if (m_pictureKind == 0)
            ShowPage(Digital);
        else
            ShowPictureKind();
        break;
    default:
        ShowPage(Digital);
        break;
    }
}

void TFrm1DView::MenuDisplay(int item)
{
    // Item 3 with picture kind 0 does nothing, because ShowPictureKind ignores kinds outside 1..5.
    if (item == 3)
        ShowPictureKind();
    else
        ShowPage(item);
}

void TFrm1DView::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->popup(event->globalPos());
}

void TFrm1DView::SetMinimumDigitHeight(int pixels)
{
    // Negative heights are clamped to 0. An unchanged value skips the relayout.
    pixels = std::max(0, pixels);
    if (pixels == m_minDigitHeight)
        return;
    m_minDigitHeight = pixels;
    LayoutPages();
}

void TFrm1DView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPages();
}

void TFrm1DView::LayoutPages()
{
    const int w = width();
    const int h = height();
    for (TMeterHead* head : m_heads)
        head->setGeometry(0, 0, w, kHeadHeight);
    const int top = kHeadHeight + 4;
    const int side = std::max(10, h - 50);
    m_digital->setGeometry(3, kHeadHeight, std::max(1, w - 6), std::max(1, h - 6 - kHeadHeight));
    QFont digits = m_digital->font();
    // The point size is about the width divided by 8.5, at least 6. Example: w = 400 gives 394 /
    // 8.5 = 46 pt.
    digits.setPointSize(std::max(6, static_cast<int>((w - 6) / 8.5)));
    if (m_minDigitHeight > 0) {
        // A digit's ink is well under the font's size, and by how much depends on the
        // font: measured once at a large size and scaled.
        QFont probe = digits;
        probe.setPixelSize(200);
        const int ink = std::max(1, QFontMetrics(probe).tightBoundingRect(QStringLiteral("0")).height());
        // Rounds up the pixel size at which the digit's ink reaches the minimum height, then adds
        // one. Example: a minimum of 100 with ink 145 at 200 px gives (20000 + 144) / 145 = 138,
        // plus 1 = 139 px. The font is only ever enlarged by this.
        const int needed = (m_minDigitHeight * 200 + ink - 1) / ink + 1;
        if (needed > QFontInfo(digits).pixelSize())
            digits.setPixelSize(needed);
    }
    m_digital->setFont(digits);
    // The dial and compass get a square, centred horizontally, whose side is the smaller of h - 50
    // and w - 6, at least 10.
    const int squareSide = std::min(side, std::max(10, w - 6));
    m_angle->setGeometry(3 + (w - 6 - squareSide) / 2, top, squareSide, squareSide);
    m_compass->setGeometry(3 + (w - 6 - squareSide) / 2, top, squareSide, squareSide);
    m_bar->setGeometry(3, top, std::max(1, w - 6), std::max(1, h - top - 6));
    // Two pictures flank an 80 px bar. Example: w = 400 gives pictureWidth (394 - 80) / 2 = 157,
    // each picture at most twice that high and at most h - 50.
    const int pictureWidth = std::max(1, (w - 6 - 80) / 2);
    m_forceLeft->setGeometry(3, top, pictureWidth, std::max(1, std::min(side, pictureWidth * 2)));
    m_force->setGeometry(3 + pictureWidth, top, 80, std::max(1, h - top - 6));
    m_forceRight->setGeometry(3 + pictureWidth + 80, top, pictureWidth, std::max(1, std::min(side, pictureWidth * 2)));
    const int phWidth = std::max(14, w - 26);
    // The pH strip is a third of the space under the header, clamped to 10..120 px. The 44 px
    // thumb bar sits just below it, with a thumb one fourteenth of its width.
    const int phPictureHeight = std::max(10, std::min(120, (h - top) / 3));
    m_phPicture->setGeometry(10, top, phWidth, phPictureHeight);
    m_ph->setGeometry(10, top + phPictureHeight, phWidth, 44);
    m_ph->SetThumbWidth(phWidth / 14);
    // The round indicator is a quarter of the width, clamped to 20..90, at the bottom centre. The
    // 160 px thermometer fills the height above it.
    const int round = std::max(20, std::min(90, w / 4));
    m_temperatureRound->setGeometry((w - round) / 2, h - 6 - round, round, round);
    m_temperature->setGeometry((w - 160) / 2, top, 160, std::max(1, h - top - round - 12));
    // The ruler's height is whatever remains below the header, kept within 30..100 px.
    m_ruler->setGeometry(3, top, std::max(1, w - 6), std::min(100, std::max(30, h - top - 6)));
}

} // namespace qlx
