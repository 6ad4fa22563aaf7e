// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/views/IViewWindows.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <array>

class QMenu;
class QStackedWidget;
class QTimer;

namespace qlx {

class TBarGauge;
class TCompassGauge;
class TDialGauge;
class TRoundIndicator;
class TThermometerGauge;

// A page's header: shows the column's caption, and a click moves to the next page.
class TMeterHead : public QLabel {
    Q_OBJECT
public:
    explicit TMeterHead(QWidget* parent = nullptr);
Q_SIGNALS:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The meter window: the latest value of one column as a number, a dial, a bar or one
// of five picture meters (force, pH, temperature, ruler, compass). A 500 ms timer
// reads the column's last value; the range follows the sensor's for sensor columns
// and grows outward for the others. Values that are not finite are not shown: the
// meter keeps the last finite one.
//
// Threads: main thread only.
class TFrm1DView : public QWidget, public IMeterWindow {
    Q_OBJECT
public:
    enum Page { Digital, Angle, Bar, Force, PH, Temp, Ruler, EC, PageCount };

    explicit TFrm1DView(QWidget* parent = nullptr);
    ~TFrm1DView() override;

    // What the workbook knows this window by (Bind1DView looks the view up by it).
    void SetOwnerHandle(IMeterWindow* handle) { m_handle = handle; }

    // IMeterWindow
    void Dock(QObject* parent) override;
    void SetView(TView* view, TWorkBook* workbook) override;
    void SetViewKind(const QString& kind) override;
    void SetEditable(bool editable) override { m_editable = editable; }
    void ShowLine(const T1DSerie& serie) override;
    void ResetData() override { }
    double AddValue(double x) { return x; }

    void ShowValue(double x);
    void SetRangeMax(double m);
    void SetRangeMin(double m);
    // The timer's work: the bound column's last value, 0 without a column.
    void OnTimer();
    void RebuildMenu();
    // A column item of the menu: the column at `position` of the column list.
    void SelectColumn(int position);
    // The header click of page `page`.
    void HeaderClicked(int page);
    // The menu's display items: 0 digital, 1 dial, 2 bar, 3 picture meter.
    void MenuDisplay(int item);

    int CurrentPage() const;
    // The digits are drawn at least this many pixels high (a projector); 0: as the
    // window's width gives.
    void SetMinimumDigitHeight(int pixels);
    int MinimumDigitHeight() const { return m_minDigitHeight; }
    QString ViewKind() const { return m_viewKind; }
    int PictureKind() const { return m_pictureKind; }
    bool FixedRange() const { return m_fixedRange; }
    double AutoMax() const { return m_autoMax; }
    double AutoMin() const { return m_autoMin; }
    double MeterMax() const { return m_meterMax; }
    double MeterMin() const { return m_meterMin; }
    QString FormatText() const { return m_formatText; }
    QString Caption() const { return m_caption; }
    QMenu* PopupMenu() const { return m_menu; }
    QAction* PictureItem() const { return m_n12; }
    QTimer* Timer() const { return m_timer; }

    QLabel* DigitalView() const { return m_digital; }
    TDialGauge* AngleView() const { return m_angle; }
    TBarGauge* BarView() const { return m_bar; }
    TBarGauge* ForceView() const { return m_force; }
    TBarGauge* PHView() const { return m_ph; }
    TThermometerGauge* TemperatureView() const { return m_temperature; }
    TRoundIndicator* TemperatureRound() const { return m_temperatureRound; }
    TBarGauge* RulerView() const { return m_ruler; }
    TCompassGauge* ECView() const { return m_compass; }
    QWidget* PageWidget(int page) const { return m_pages[static_cast<std::size_t>(page)]; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildPages();
    void ShowPage(int page);
    void ShowPictureKind();
    void LayoutPages();
    void SetFixedFromColumn(const class TColumnObject& column);

    IMeterWindow* m_handle = this;
    TView* m_view = nullptr;
    TWorkBook* m_workbook = nullptr;
    // Kept as doubles, so that a range inside ±1 or beyond the int range holds.
    double m_autoMax = 1.0;
    double m_autoMin = -1.0;
    double m_meterMax = 0.0;
    double m_meterMin = 0.0;
    bool m_fixedRange = false;
    int m_slot = 0;
    QString m_formatText;
    bool m_editable = true;
    int m_pictureKind = 0;
    int m_minDigitHeight = 0;
    QString m_columnVar;
    QString m_viewKind;
    QString m_caption;
    QString m_unit;

    QStackedWidget* m_stack;
    std::array<QWidget*, PageCount> m_pages{};
    std::array<TMeterHead*, PageCount> m_heads{};
    QLabel* m_digital;
    TDialGauge* m_angle;
    TBarGauge* m_bar;
    TBarGauge* m_force;
    QLabel* m_forceLeft;
    QLabel* m_forceRight;
    QLabel* m_phPicture;
    TBarGauge* m_ph;
    TThermometerGauge* m_temperature;
    TRoundIndicator* m_temperatureRound;
    TBarGauge* m_ruler;
    TCompassGauge* m_compass;
    QMenu* m_menu;
    QAction* m_n9;
    QAction* m_n10;
    QAction* m_n11;
    QAction* m_n12;
    QTimer* m_timer;
};

// The picture meter of a sensor ID ([PICShow]); 0 for IDs outside 1..255.
int PictureKindOfSensor(int sensorId);

} // namespace qlx
