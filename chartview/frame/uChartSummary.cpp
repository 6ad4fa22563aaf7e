// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uChartSummary.h"

#include "TFrame2DChart.h"
#include "TSerieManager.h"
#include "base/ShownNumber.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtRealVector.h"
#include "chartview/controller/uControllerFits.h"
#include "engine/core/uFormatFloat.h"
#include "engine/workbook/TWorkBook.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace qlx {

namespace {

// The display format of a variable, as the data tables use it.
QString formatOf(const TFrame2DChart& chart, const QString& key)
{
    // Without a workbook, a four-decimal format is used.
    if (TWorkBook* workbook = chart.Workbook())
        return workbook->GetFormatStr(key);
    return QStringLiteral("0.0000");
}

QString number(const QString& format, double value)
{
    return ShownNumber(FormatFloat(format, value));
}

TLineFigures lineFigures(const TSerieSetting& r, const QString& yFormat)
{
    TLineFigures line;
    // The caller guarantees the series exists. The record's name stands in when the series has no
    // caption.
    line.Caption = r.Series->Caption().isEmpty() ? r.Name : r.Series->Caption();
    if (IsFitKind(r.FitKind)) {
        QStringList params;
        const int count = FitParamCount(r.FitKind, r.Order);
        // The parameter count is also limited to the 10 stored Params, and values are written as
        // k0=…, k1=… in order.
        for (int i = 0; i < count && i < static_cast<int>(r.Params.size()); ++i)
            params << QStringLiteral("k%1=%2").arg(i).arg(FitValueText(r.Params[static_cast<std::size_t>(i)]));
        line.Fit = true;
        line.FitText = FitCurveName(r.FitKind, r.Order) + QStringLiteral(", ") + FitFormula(r.FitKind, r.Order) +
                       QStringLiteral(", ") + params.join(QStringLiteral(", "));
        return line;
    }
    const TRtCustomRealVector* y = r.Series->YData();
    const TRtCustomRealVector* x = r.Series->XData();
    // Only indexes present in both vectors count.
    const int n = (x && y) ? std::min(x->Count(), y->Count()) : 0;
    double min = 0, max = 0, last = 0;
    for (int i = 0; i < n; ++i) {
        const double v = y->GetValue(i);
        // A gap (a pause, an empty formula row) is not a value.
        if (!std::isfinite(v) || !std::isfinite(x->GetValue(i)))
            continue;
        // The first finite point sets min and max. For example, y = 2, NaN, 5 gives 2 points, min
        // 2, max 5 and last 5.
        min = line.Points == 0 ? v : std::min(min, v);
        max = line.Points == 0 ? v : std::max(max, v);
        last = v;
        ++line.Points;
    }
    // With no finite point, Min, Max and Last stay empty, and the summary reports the line as
    // having no data.
    if (line.Points > 0) {
        line.Min = number(yFormat, min);
        line.Max = number(yFormat, max);
        line.Last = number(yFormat, last);
    }
    return line;
}

// A chart graph as a screen reader meets it: a chart named after its axes whose
// description is the summary, worked out only when the reader asks.
class TChartAccessible : public QAccessibleWidget {
public:
    TChartAccessible(QWidget* graph, TFrame2DChart* chart)
        : QAccessibleWidget(graph, QAccessible::Chart)
        , m_chart(chart)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (!m_chart)
            return QAccessibleWidget::text(kind);
        // Applies only when the widget has no accessible name of its own, and gives the chart word
        // followed by ": Y caption / X caption" for whichever captions exist.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const TChartFigures figures = ChartFigures(*m_chart);
            QString name = QCoreApplication::translate("qlx::TChartSummary", "图表");
            if (!figures.YCaption.isEmpty())
                name += QStringLiteral(": ") + figures.YCaption;
            if (!figures.XCaption.isEmpty())
                name += QStringLiteral(" / ") + figures.XCaption;
            return name;
        }
        // The description is worked out anew on each request, so it follows the current data.
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return ChartSummaryText(ChartFigures(*m_chart));
        // Where the keyboard's read-out cursor stands.
        if (kind == QAccessible::Value)
            return m_chart->CursorText();
        return QAccessibleWidget::text(kind);
    }

private:
    // Once the frame is destroyed, this reads null and text falls back to the plain widget text.
    QPointer<TFrame2DChart> m_chart;
};

QAccessibleInterface* chartFactory(const QString& className, QObject* object)
{
    // Only TRt2DGraph widgets are handled; any other object returns null, and Qt then looks for
    // another interface.
    if (className != QLatin1String("qlx::TRt2DGraph") || !object || !object->isWidgetType())
        return nullptr;
    auto* graph = static_cast<QWidget*>(object);
    // The nearest ancestor frame whose own graph is this widget takes it; a graph not found this
    // way gets the default interface.
    for (QWidget* w = graph->parentWidget(); w; w = w->parentWidget())
        if (auto* chart = qobject_cast<TFrame2DChart*>(w); chart && chart->Graph() == graph)
            return new TChartAccessible(graph, chart);
    return nullptr;
}

} // namespace

TChartFigures ChartFigures(const TFrame2DChart& chart)
{
    TChartFigures figures;
    TSerieManager* manager = chart.Manager();
    // Without a manager or both axes, every field stays empty.
    if (!manager || !chart.XAxis() || !chart.YAxis())
        return figures;
    QString xFormat, yFormat;
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
        if (!manager->IsUsed(slot) || !manager->Setting(slot).Series)
            continue;
        const TSerieSetting& r = manager->Setting(slot);
        const QString lineFormat = formatOf(chart, r.YKey);
        // The first used line sets the X and Y formats for the axis ranges; each line's own
        // figures use its own Y format.
        if (xFormat.isEmpty()) {
            xFormat = formatOf(chart, r.XKey);
            yFormat = lineFormat;
        }
        figures.Lines.push_back(lineFigures(r, lineFormat));
    }
    // With no line, both axis ranges use four decimals.
    if (xFormat.isEmpty())
        xFormat = yFormat = QStringLiteral("0.0000");
    figures.XCaption = chart.XAxis()->Caption();
    figures.YCaption = chart.YAxis()->Caption();
    figures.XFrom = number(xFormat, chart.GetXMin());
    figures.XTo = number(xFormat, chart.GetXMax());
    figures.YFrom = number(yFormat, chart.GetYMin());
    figures.YTo = number(yFormat, chart.GetYMax());
    return figures;
}

QString ChartSummaryText(const TChartFigures& figures)
{
    // Two axis sentences come first, then one sentence per line in slot order.
    QStringList lines;
    lines << QCoreApplication::translate("qlx::TChartSummary", "横轴 %1，从 %2 到 %3")
                 .arg(figures.XCaption, figures.XFrom, figures.XTo);
    lines << QCoreApplication::translate("qlx::TChartSummary", "纵轴 %1，从 %2 到 %3")
                 .arg(figures.YCaption, figures.YFrom, figures.YTo);
    for (const TLineFigures& line : figures.Lines) {
        if (line.Fit)
            lines << QCoreApplication::translate("qlx::TChartSummary", "拟合线 %1：%2").arg(line.Caption, line.FitText);
        else if (line.Points == 0)
            lines << QCoreApplication::translate("qlx::TChartSummary", "%1：没有数据").arg(line.Caption);
        else
            lines << QCoreApplication::translate("qlx::TChartSummary", "%1：%2 个点，最小值 %3，最大值 %4，最后的值 %5")
                         .arg(line.Caption, QString::number(line.Points), line.Min, line.Max, line.Last);
    }
    return lines.join(u'\n');
}

void InstallChartAccessibility()
{
    // The static flag keeps the factory from being installed twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(chartFactory);
}

} // namespace qlx
