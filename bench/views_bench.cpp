// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The data table and the meter under live load.
//
// Limits compared with: appending 60,000 rows x 8 columns (the variable editor's
// ShowAllColumns of a full run) under 50 ms; one live tick at 800 rows/s (80 rows
// every 100 ms) under 2 ms with a shown table; data() for one screen of cells under
// 1 ms; an antialiased dial repaint at 800 x 800 under 2 ms. Peers: a
// QStandardItemModel holding the same rows as strings, which is how a QTableWidget
// port keeps them (append); a QTableView over a plain model that formats only the
// cells shown, as ours does (live tick).

#include "QtBenchApp.h"

#include "engine/columns/TColumnManager.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/views/TFGridViewForm.h"
#include "ui/views/TGridModel.h"
#include "ui/views/uGridCellEdit.h"
#include "ui/views/uMeterGauges.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace qlx;

namespace {

constexpr int kVariables = 8;

std::vector<TGridColumnDef> Columns()
{
    std::vector<TGridColumnDef> columns;
    columns.reserve(kVariables);
    for (int i = 0; i < kVariables; ++i)
        columns.push_back(
            {QStringLiteral("v%1(V)").arg(i), QStringLiteral("0.000"), QStringLiteral("V%1").arg(i), false});
    return columns;
}

TMDRealArray Rows(int count, int first = 0)
{
    TMDRealArray rows(static_cast<std::size_t>(count), TMDReal(kVariables + 1));
    for (int r = 0; r < count; ++r) {
        TMDReal& row = rows[static_cast<std::size_t>(r)];
        row[0] = (first + r) * 0.00125;
        for (int c = 1; c <= kVariables; ++c)
            row[static_cast<std::size_t>(c)] = std::sin((first + r) * 0.01 * c);
    }
    return rows;
}

void BM_GridAppend60k(benchmark::State& state)
{
    const TMDRealArray rows = Rows(60000);
    for ([[maybe_unused]] auto _ : state) {
        TGridModel model;
        model.SetColumns(Columns(), false);
        model.Append(rows);
        benchmark::DoNotOptimize(model.DataRowCount());
    }
}
BENCHMARK(BM_GridAppend60k)->Unit(benchmark::kMillisecond);

void BM_PeerStandardItemModelAppend60k(benchmark::State& state)
{
    const TMDRealArray rows = Rows(60000);
    for ([[maybe_unused]] auto _ : state) {
        QStandardItemModel model(0, kVariables + 2);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            QList<QStandardItem*> items;
            items << new QStandardItem(QString::number(r + 1));
            for (double v : rows[r])
                items << new QStandardItem(QString::number(v, 'f', 3));
            model.appendRow(items);
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_PeerStandardItemModelAppend60k)->Unit(benchmark::kMillisecond)->Iterations(1);

// The table shown at 900 x 600 holding the first rows of the run.
TGridModel& ShowWithRows(TFGridViewForm& form, int rows)
{
    TGridModel& model = *form.Model();
    model.SetColumns(Columns(), false);
    model.Append(Rows(rows));
    form.resize(900, 600);
    form.show();
    QApplication::processEvents();
    return model;
}

// One 100 ms tick of 800 rows/s into a shown table that already holds 30,000 rows.
void BM_GridLiveTick800RowsPerSecond(benchmark::State& state)
{
    // The table window as the program shows it, repainted after every tick.
    TFGridViewForm form;
    TGridModel& model = ShowWithRows(form, 30000);
    std::vector<TMDRealArray> ticks;
    ticks.reserve(240);
    for (int t = 0; t < 240; ++t)
        ticks.push_back(Rows(80, 30000 + 80 * t));
    std::size_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        form.AppendData(ticks[next++ % ticks.size()]);
        QApplication::processEvents();
        if (model.DataRowCount() > 49000) {
            state.PauseTiming();
            model.Clear();
            model.Append(Rows(30000));
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GridLiveTick800RowsPerSecond)->Unit(benchmark::kMicrosecond);

// The peer of the live tick: a QTableView over a plain model that keeps the rows as
// numbers and formats only the cells shown, as ours does, with Qt's own item painting
// and layout. Same rows, same size, same repaint after every tick.
class TPlainRowsModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kVariables + 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() == 0)
            return QString::number(index.row() + 1);
        const double v = m_rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column() - 1)];
        return QString::number(v, 'f', index.column() == 1 ? 4 : 3);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section < 2 ? QStringLiteral("t") : QStringLiteral("v%1(V)").arg(section - 2);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void Append(const TMDRealArray& rows)
    {
        const int first = static_cast<int>(m_rows.size());
        beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
        m_rows.insert(m_rows.end(), rows.begin(), rows.end());
        endInsertRows();
    }
    void Reset(const TMDRealArray& rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

private:
    TMDRealArray m_rows;
};

// The peer's table shown at 900 x 600 holding the first 30,000 rows, rows as ours.
void ShowPeer(QTableView& view, TPlainRowsModel& model)
{
    model.Reset(Rows(30000));
    view.setModel(&model);
    view.verticalHeader()->setVisible(false);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(20);
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();
}

void BM_PeerQTableViewLiveTick800RowsPerSecond(benchmark::State& state)
{
    TPlainRowsModel model;
    QTableView view;
    ShowPeer(view, model);
    std::vector<TMDRealArray> ticks;
    ticks.reserve(240);
    for (int t = 0; t < 240; ++t)
        ticks.push_back(Rows(80, 30000 + 80 * t));
    std::size_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        model.Append(ticks[next++ % ticks.size()]);
        QApplication::processEvents();
        if (model.rowCount() > 49000) {
            state.PauseTiming();
            model.Reset(Rows(30000));
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PeerQTableViewLiveTick800RowsPerSecond)->Unit(benchmark::kMicrosecond);

// The table at the end of the run: following it, every tick scrolls and repaints
// every shown cell (the worst tick); scrolled there once and left, the first tick
// aligns the rows to the top row again, as a table laid out afresh shows them, and
// later rows arrive below the view. Ours and the peer, each scrolled after the rows
// arrive when following.
template <class Append, class Reset>
void AtTheEnd(benchmark::State& state, bool follow, QTableView& view, Append append, Reset reset)
{
    std::vector<TMDRealArray> ticks;
    ticks.reserve(240);
    for (int t = 0; t < 240; ++t)
        ticks.push_back(Rows(80, 30000 + 80 * t));
    std::size_t next = 0;
    view.scrollToBottom();
    QApplication::processEvents();
    for ([[maybe_unused]] auto _ : state) {
        if (!append(ticks[next++ % ticks.size()])) {
            state.PauseTiming();
            reset();
            view.scrollToBottom();
            QApplication::processEvents();
            state.ResumeTiming();
            continue;
        }
        if (follow)
            view.scrollToBottom();
        QApplication::processEvents();
    }
}

void GridAtTheEnd(benchmark::State& state, bool follow)
{
    TFGridViewForm form;
    TGridModel& model = ShowWithRows(form, 30000);
    AtTheEnd(
        state, follow, *form.Grid(),
        [&](const TMDRealArray& rows) {
            form.AppendData(rows);
            return model.DataRowCount() <= 49000;
        },
        [&] {
            model.Clear();
            model.Append(Rows(30000));
        });
}

void PeerAtTheEnd(benchmark::State& state, bool follow)
{
    TPlainRowsModel model;
    QTableView view;
    ShowPeer(view, model);
    AtTheEnd(
        state, follow, view,
        [&](const TMDRealArray& rows) {
            model.Append(rows);
            return model.rowCount() <= 49000;
        },
        [&] { model.Reset(Rows(30000)); });
}

void BM_GridLiveTickFollowingTheEnd(benchmark::State& state)
{
    GridAtTheEnd(state, true);
}
BENCHMARK(BM_GridLiveTickFollowingTheEnd)->Unit(benchmark::kMicrosecond);
void BM_PeerQTableViewLiveTickFollowingTheEnd(benchmark::State& state)
{
    PeerAtTheEnd(state, true);
}
BENCHMARK(BM_PeerQTableViewLiveTickFollowingTheEnd)->Unit(benchmark::kMicrosecond);
void BM_GridLiveTickHeldAtTheEnd(benchmark::State& state)
{
    GridAtTheEnd(state, false);
}
BENCHMARK(BM_GridLiveTickHeldAtTheEnd)->Unit(benchmark::kMicrosecond);
void BM_PeerQTableViewLiveTickHeldAtTheEnd(benchmark::State& state)
{
    PeerAtTheEnd(state, false);
}
BENCHMARK(BM_PeerQTableViewLiveTickHeldAtTheEnd)->Unit(benchmark::kMicrosecond);

// The same tick, the rows alone (no repaint).
void BM_GridLiveTickWithoutRepaint(benchmark::State& state)
{
    TFGridViewForm form;
    ShowWithRows(form, 30000);
    int next = 30000;
    for ([[maybe_unused]] auto _ : state) {
        form.AppendData(Rows(80, next));
        next += 80;
    }
}
BENCHMARK(BM_GridLiveTickWithoutRepaint)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Everything a view asks for one screen: 40 rows x 10 columns of text and alignment.
void BM_GridDataForOneScreen(benchmark::State& state)
{
    TGridModel model;
    model.SetColumns(Columns(), false);
    model.Append(Rows(60000));
    int top = 0;
    for ([[maybe_unused]] auto _ : state) {
        for (int r = top; r < top + 40; ++r) {
            for (int c = 0; c < kVariables + 2; ++c) {
                const QModelIndex index = model.index(r, c);
                benchmark::DoNotOptimize(model.data(index, Qt::DisplayRole));
                benchmark::DoNotOptimize(model.data(index, Qt::TextAlignmentRole));
            }
        }
        top = (top + 997) % 59000;
    }
}
BENCHMARK(BM_GridDataForOneScreen)->Unit(benchmark::kMicrosecond);

// A dial of 800 x 800 repainted with a new value (the face comes from its cache).
void BM_DialRepaint800(benchmark::State& state)
{
    TDialGauge dial;
    dial.resize(800, 800);
    dial.SetRange(-10, 10);
    QImage target(800, 800, QImage::Format_ARGB32_Premultiplied);
    double value = 0.0;
    dial.render(&target);
    for ([[maybe_unused]] auto _ : state) {
        value = value > 9.0 ? -9.0 : value + 0.37;
        dial.SetValue(value);
        dial.render(&target);
    }
}
BENCHMARK(BM_DialRepaint800)->Unit(benchmark::kMicrosecond);

// The same with a new range each time: the face is drawn again.
void BM_DialRepaint800NewRange(benchmark::State& state)
{
    TDialGauge dial;
    dial.resize(800, 800);
    QImage target(800, 800, QImage::Format_ARGB32_Premultiplied);
    double max = 10.0;
    for ([[maybe_unused]] auto _ : state) {
        max += 1.0;
        dial.SetRange(-max, max);
        dial.render(&target);
    }
}
BENCHMARK(BM_DialRepaint800NewRange)->Unit(benchmark::kMicrosecond);

// What one typed cell costs: the store, then every formula recomputed (five formulas
// over a user variable of 60,000 rows). Limit: 200 ms, above which only the columns
// that depend on the edit would be recomputed.
void BM_GridEditRecalculatesFiveFormulas(benchmark::State& state)
{
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    TWorkBook workbook(nullptr, std::move(setup));
    TColumnInfo edited;
    edited.Type = kColumnTypeCalculated;
    edited.VarName = QStringLiteral("E");
    edited.SyncVarName = QStringLiteral("EDITED");
    const TColumnPtr column = workbook.Columns().CreateColumn(edited);
    for (int r = 0; r < 60000; ++r)
        column->AddItem(TDataItem{static_cast<std::uint32_t>(r * 1250), r * 0.5, 0});
    for (int f = 0; f < 5; ++f) {
        TColumnInfo formula;
        formula.Type = kColumnTypeCalculated;
        formula.VarName = QStringLiteral("F%1").arg(f);
        formula.Formula = QStringLiteral("E*%1+sin(E)").arg(f + 1);
        workbook.AddColumn(formula, true);
    }
    int value = 0;
    for ([[maybe_unused]] auto _ : state) {
        CommitCellValue(*column, 1250u * 30000u, QString::number(++value));
        workbook.Columns().RecalculateAll();
    }
}
BENCHMARK(BM_GridEditRecalculatesFiveFormulas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return QtBenchApp(argc, argv).Run();
}
