// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSensorStrip.h"

#include "engine/acquisition/TFilter.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/sensors/TLiveReadings.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/sensors/uSensorIDs.h"
#include "engine/startup/TAppObjects.h"
#include "uSamplingTables.h"
#include "uValueFormat.h"

#include <QBoxLayout>
#include <QLabel>

#include <optional>

namespace qlx {

namespace {

// The smallest size a sensor's name is drawn at to fit its panel.
constexpr qreal kSmallestNamePoints = 6.5;

} // namespace

// Takes the low byte as red, the next as green and the third as blue, and ignores the top byte;
// for example 0x80FFFF gives red 0xFF, green 0xFF and blue 0x80.
QColor ColorFromBgr(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Builds panels 1 to 6 into m_channels[0] to m_channels[5], each a fixed 121 by 50 frame holding
// three labels placed by absolute geometry. The panels are added only when the strip's layout is a
// QBoxLayout; otherwise they are parented to the strip but left unplaced.
TSensorStrip::TSensorStrip(QWidget* strip)
    : QObject(strip)
{
    auto* row = qobject_cast<QBoxLayout*>(strip->layout());
    for (int n = 1; n <= 6; ++n) {
        TChannelPanel& c = m_channels[n - 1];
        c.panel = new QFrame(strip);
        c.panel->setObjectName(QStringLiteral("plsensor%1").arg(n));
        c.panel->setFixedSize(121, 50);
        c.panel->setFrameShape(QFrame::Box);
        c.panel->setAutoFillBackground(true);
        // The panels keep their light state colours in every theme, so their texts stay dark.
        c.panel->setStyleSheet(QStringLiteral("QLabel { color: black; }"));
        c.panel->setProperty("Tag", n);
        c.name = new QLabel(LangTexts().frmMain_NoSensor, c.panel);
        c.name->setObjectName(QStringLiteral("csensor%1").arg(n));
        c.name->setTextFormat(Qt::PlainText);
        c.name->setGeometry(2, 1, 117, 16);
        // The name label's starting font is the base size that setCaption shrinks from, so it must
        // be taken here, before any caption has changed the label's font.
        m_nameFont = c.name->font();
        c.value = new QLabel(QStringLiteral("0.00"), c.panel);
        c.value->setObjectName(QStringLiteral("cdata%1").arg(n));
        c.value->setGeometry(2, 18, 117, 22);
        QFont valueFont(QStringLiteral("Tahoma"));
        valueFont.setPixelSize(19);
        c.value->setFont(valueFont);
        c.offset = new QLabel(QStringLiteral("99999.99"), c.panel);
        c.offset->setObjectName(QStringLiteral("cBan%1").arg(n));
        c.offset->setGeometry(70, 38, 50, 12);
        QFont offsetFont(QStringLiteral("Tahoma"));
        offsetFont.setPixelSize(11);
        c.offset->setFont(offsetFont);
        c.offset->setStyleSheet(QStringLiteral("color: darkred"));
        c.offset->setAlignment(Qt::AlignRight);
        // Goes through setColor so that the stored color and the painted palette agree from the
        // start.
        setColor(c, kPanelColor);
        if (row)
            row->addWidget(c.panel);
    }
}

void TSensorStrip::ShowSixChannels(bool on)
{
    // Indices 4 and 5 are panels 5 and 6; panels 1 to 4 are always left visible.
    m_channels[4].panel->setVisible(on);
    m_channels[5].panel->setVisible(on);
}

void TSensorStrip::RelayForLongNames()
{
    for (TChannelPanel& c : m_channels) {
        // The name label grows to 27 pixels for two lines and the value label moves to y 28, just
        // under it, keeping its x position.
        c.name->setGeometry(0, 1, 118, 27);
        c.name->setWordWrap(true);
        c.value->move(c.value->x(), 28);
    }
}

void TSensorStrip::ClearCaptions()
{
    for (TChannelPanel& c : m_channels) {
        c.value->clear();
        c.name->clear();
        c.offset->clear();
    }
}

// Records the colour and paints it as the Window role; the fill shows because the constructor
// turned on autoFillBackground.
void TSensorStrip::setColor(TChannelPanel& c, std::uint32_t color)
{
    c.color = color;
    QPalette pal = c.panel->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(color));
    c.panel->setPalette(pal);
}

// For each channel it picks the caption and value from the sensor id, then applies the zero-offset
// colouring, then the trigger colour. The trigger comes last so that it overrides the zeroed
// colour and the plain tooltip.
void TSensorStrip::Refresh(bool running, const TLiveReadings* live)
{
    TSensorDLLDeclare* dll = App().SensorDll.get();
    // Without a loaded library the panels keep whatever they showed before.
    if (!dll || !dll->IsLoaded())
        return;
    const TGlobals& g = Globals();
    const TSensorIDConstants& k = SensorIDs();
    const TLanguageTexts& t = LangTexts();
    // Read once per refresh; when there is no global filter, a default-constructed setting is
    // used.
    const TTriggerSettings trigger = App().GlobalFilter ? App().GlobalFilter->Trigger() : TTriggerSettings{};

    for (int n = 1; n <= 6; ++n) {
        TChannelPanel& c = m_channels[n - 1];
        const std::int32_t id = dll->GetChannelSensorID(n);

        // Only channels 3 to 6 under this interface type are restyled; every other name label
        // keeps its stylesheet.
        if (g.InterfaceType == 8 && n > 2) {
            const bool sound = id == k.SensorID1 || id == k.SensorID62;
            c.name->setStyleSheet(sound ? QStringLiteral("color: darkred") : QStringLiteral("color: black"));
            c.name->setToolTip(sound ? t.USoundLink12 : QString());
        }

        double lastValue = 0.0;
        QString format;
        bool showsValue = false;
        QString caption;
        if (id == 0) {
            caption = t.frmMain_NoSensor;
            c.value->clear();
        } else if (id == k.PhotogateSensorID || id == k.DropCounterSensorID) {
            dll->SensorName(id, caption);
            c.value->clear();
        } else {
            QString name;
            QString unit;
            dll->SensorName(id, name);
            dll->SensorUnitName(id, unit);
            // An empty unit leaves the name bare; for example name "Force" with unit "N" gives
            // "Force(N)".
            caption = unit.isEmpty() ? name : name + QLatin1Char('(') + unit + QLatin1Char(')');
            std::optional<double> reading;
            // While running, the value is the library's last value. Between runs, it is the live
            // raw reading mapped to a real value, and only when `live` was given and the sensor is
            // not a fast one.
            if (running) {
                reading = dll->GetChannelLastValue(n);
            } else if (live && !IsFastSensor(id)) {
                // Counting and event sensors have no present value outside a run.
                if (const std::optional<std::int32_t> raw = live->Raw(n))
                    reading = dll->MapRealValue(n, *raw);
            }
            // showsValue records that the value label now holds a number; the zero-offset step
            // below relies on it.
            if (reading) {
                dll->FormatString(id, format);
                lastValue = *reading;
                c.value->setText(FormatSensorValue(format, lastValue));
                showsValue = true;
            } else {
                c.value->clear();
            }
        }
        setCaption(c, caption);
        c.panel->setToolTip(caption);

        // With a zero offset, the value is shown less the offset, for example a reading of 5.25
        // with offset 0.25 shows as 5.00. While running, the offset is shown even without a
        // reading; otherwise both labels are cleared.
        if (CheckZeroOffsetEntry(n, id)) {
            setColor(c, kZeroedColor);
            if (running || showsValue) {
                const double offset = ChannelZeroOffset(n);
                c.offset->setText(ShortestDecimal(offset));
                if (showsValue)
                    c.value->setText(FormatSensorValue(format, lastValue - offset));
            } else {
                c.offset->clear();
                c.value->clear();
            }
        } else {
            setColor(c, kPanelColor);
            c.offset->clear();
        }

        // The colour changes for any rule, but only rules 0 and 1 add a threshold to the tooltip.
        if (trigger.Enabled && trigger.Channel == n) {
            setColor(c, kTriggerColor);
            QString hint = caption;
            if (trigger.Rule == 0)
                hint += t.UTrigger1 + ShortestDecimal(trigger.Threshold);
            else if (trigger.Rule == 1)
                hint += t.UTrigger2 + ShortestDecimal(trigger.Threshold);
            c.panel->setToolTip(hint);
        }
    }
}

void TSensorStrip::setCaption(TChannelPanel& c, const QString& caption)
{
    QLabel* label = c.name;
    // Where names wrap, the unit may go to the second line: "(" does not allow a
    // break after a letter by itself, so the shown text gets an invisible one.
    QString shown = caption;
    if (label->wordWrap()) {
        const qsizetype open = shown.lastIndexOf(QLatin1Char('('));
        // A "(" at the very start gets nothing, and one after a space already allows a break.
        // "Force(N)" becomes "Force", a zero-width space, then "(N)".
        if (open > 0 && !shown[open - 1].isSpace())
            shown.insert(open, QChar(0x200B));
    }
    // Setting the text only when it differs avoids needless relayouts on every timer refresh.
    if (label->text() != shown)
        label->setText(shown);
    QFont font = m_nameFont;
    const QRect room = label->contentsRect();
    const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
    // Half a point smaller at each step.
    const qreal largest = m_nameFont.pointSizeF();
    // Sizes are tried from the base size downward. A base of 9 points tries 9, 8.5, 8, 7.5, 7 and
    // 6.5, and stops at the first size that fits both width and height. When none fits, the font
    // stays at 6.5. The 1000-pixel height leaves room for wrapped text to be measured.
    for (int step = 0; largest - 0.5 * step >= kSmallestNamePoints; ++step) {
        font.setPointSizeF(largest - 0.5 * step);
        const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 1000), flags, shown);
        if (needed.width() <= room.width() && needed.height() <= room.height())
            break;
    }
    // pointSizeF is -1 for a font sized in pixels; in that case the loop never ran and the label's
    // font is left as it is.
    if (m_nameFont.pointSizeF() > 0 && label->font() != font)
        label->setFont(font);
}

} // namespace qlx
