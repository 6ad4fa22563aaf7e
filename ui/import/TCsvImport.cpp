// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TCsvImport.h"

#include "TFrmTextEncoding.h"
#include "engine/columns/TColumnInfo.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/startup/TAppObjects.h"
#include "engine/storeddata/TCsvTable.h"
#include "engine/storeddata/uTextGuess.h"
#include "engine/views/TLineInfo.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TSerieLineColor.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TViewKinds.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "ui/TfMain.h"
#include "ui/dialogs/uDecimals.h"
#include "ui/dialogs/uNumberText.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/exp/TfMainExp.h"
#include "ui/exp/uExpHelpers.h"
#include "ui/forms/TFrmWorkProgress.h"
#include "widgets/uSeams.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qlx {

namespace {

constexpr double kMaxTimeKey = std::numeric_limits<std::uint32_t>::max();
// Rows without a time column follow each other by this much.
constexpr std::uint32_t kRowStepMicroseconds = 1000;
// At most this many line numbers are listed in the message.
constexpr std::size_t kListedLines = 20;
// Enough of a file's start to tell its encoding.
constexpr qint64 kEncodingSampleBytes = 1 << 20;

// The unit is compared whole after trimming, with case as written, so " s " counts but "S" or
// "secs" do not.
bool isSecondsUnit(const QString& unit)
{
    static const QStringList seconds{QStringLiteral("s"), QStringLiteral("sec"), QString::fromUtf8("秒"),
                                     QString::fromUtf8("с")};
    return seconds.contains(unit.trimmed());
}

// Shows why the table cannot be taken; true when it can.
bool readable(const TCsvReadResult& read)
{
    const TLanguageTexts& t = LangTexts();
    switch (read.Problem) {
    case TCsvReadResult::TProblem::None:
        return true;
    case TCsvReadResult::TProblem::NoHeader:
        ShowError(t.UCsv_NoHeader);
        return false;
    case TCsvReadResult::TProblem::NoRows:
        ShowError(t.UCsv_NoRows);
        return false;
    case TCsvReadResult::TProblem::TooLarge:
        // The limit is shown in MiB: shifting right by 20 divides the byte count by 1048576.
        ShowError(t.UCsv_TooLarge.arg(kCsvMaxBytes >> 20));
        return false;
    case TCsvReadResult::TProblem::TooManyColumns:
        ShowError(t.UCsv_TooManyColumns.arg(kCsvMaxColumns));
        return false;
    case TCsvReadResult::TProblem::TooManyRows:
        ShowError(t.UCsv_TooManyRows);
        return false;
    // With 25 bad lines, the message lists the first 20 line numbers and ends in an ellipsis.
    case TCsvReadResult::TProblem::BadRows: {
        QStringList lines;
        for (std::size_t i = 0; i < read.BadLines.size() && i < kListedLines; ++i)
            lines.append(QString::number(read.BadLines[i]));
        QString list = lines.join(QStringLiteral(", "));
        if (read.BadLines.size() > kListedLines)
            list += QStringLiteral(", …");
        ShowError(t.UCsv_BadRows.arg(list));
        return false;
    }
    }
    // This is reached only for a problem value outside the cases above, and such a table is
    // refused.
    return false;
}

// Names the columns of a table without a header line, and says what was not as a
// plain CSV file writes it: another encoding, separator or decimal separator.
QStringList describeReading(TCsvReadResult& read, const QByteArray& encoding)
{
    const TLanguageTexts& t = LangTexts();
    QStringList notes;
    // The columns are renamed in place, counting from 1, so the names this note lists are the ones
    // the experiment will show.
    if (read.HeaderMade) {
        QStringList names;
        for (std::size_t c = 0; c < read.Table.Columns.size(); ++c) {
            read.Table.Columns[c].Name = t.UCsv_ColumnName.arg(c + 1);
            names.append(read.Table.Columns[c].Name);
        }
        notes.append(t.UCsv_FirstLineData.arg(names.join(QStringLiteral(", "))));
    }
    // The separator and the decimal mark are reported together whenever either one is not the
    // plain comma or the point.
    if (read.Separator != u',' || read.DecimalComma) {
        notes.append(t.UCsv_Separator.arg(read.Separator == u';'    ? t.UCsv_SepSemicolon
                                          : read.Separator == u'\t' ? t.UCsv_SepTab
                                                                    : t.UCsv_SepComma));
        notes.append(read.DecimalComma ? t.UCsv_DecimalComma : t.UCsv_DecimalPoint);
    }
    if (encoding != "UTF-8")
        notes.append(t.UCsv_Encoding.arg(TFrmTextEncoding::DisplayName(encoding)));
    return notes;
}

// A variable name a formula can use, from the column's name where it allows one.
QString variableNameFor(const QString& name, int index, const TWorkBook& wb, QSet<QString>& taken)
{
    // The name is upper-cased and every character other than A-Z, 0-9, _, # and @ is dropped:
    // "Temp (C)" becomes "TEMPC".
    QString candidate;
    for (const QChar c : name.toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'#' || c == u'@')
            candidate += c;
    // index is the column's place in the file with the time column counted, so fallback names
    // follow the file's columns.
    if (!IsFormulaVarName(candidate))
        candidate = QStringLiteral("C") + QString::number(index + 1);
    QString unique = candidate;
    // Suffixes count from 2 until the name is free among this import and the workbook's columns: a
    // second "TEMPC" becomes "TEMPC_2".
    for (int n = 2; taken.contains(unique) || wb.ColumnExists(unique); ++n)
        unique = candidate + u'_' + QString::number(n);
    taken.insert(unique);
    return unique;
}

} // namespace

// The first column is used as time only when its unit is seconds and all its values, in
// microseconds, are finite, non-negative, fit the key and strictly rise; otherwise the rows get
// evenly spaced keys. The result is false only when there are too many rows for those keys.
bool PlanCsvImport(const TCsvTable& table, TCsvImportPlan& plan)
{
    plan = {};
    const int rows = table.RowCount();
    if (!table.Columns.empty() && isSecondsUnit(table.Columns.front().Unit)) {
        std::vector<std::uint32_t> keys;
        keys.reserve(static_cast<std::size_t>(rows));
        bool rising = true;
        for (const double seconds : table.Columns.front().Values) {
            // 0.0, 0.5 and 1.0 seconds give keys 0, 500000 and 1000000; a repeated, falling, NaN
            // or negative value makes the column an ordinary one instead.
            const double micro = std::round(seconds * 1e6);
            if (!std::isfinite(micro) || micro < 0 || micro > kMaxTimeKey || (!keys.empty() && micro <= keys.back())) {
                rising = false;
                break;
            }
            keys.push_back(static_cast<std::uint32_t>(micro));
        }
        if (rising) {
            plan.TimeColumn = 0;
            plan.Keys = std::move(keys);
            return true;
        }
    }
    // With rows 1 ms apart, up to 4294968 rows fit the key; one row more makes the last key
    // overflow.
    if (rows > 0 && double(rows - 1) * kRowStepMicroseconds > kMaxTimeKey)
        return false;
    // An empty table gets no keys and is still accepted.
    plan.Keys.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
        plan.Keys[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(r) * kRowStepMicroseconds;
    return true;
}

bool ImportCsvFile(TfMain& main, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(LangTexts().Msg_FileReadErr);
        return false;
    }
    // The size is checked before anything is read, with the same message as a table that is found
    // too large later.
    if (file.size() > kCsvMaxBytes) {
        ShowError(LangTexts().UCsv_TooLarge.arg(kCsvMaxBytes >> 20));
        return false;
    }
    // The start tells the encoding; the whole file is read only once asked for.
    const QByteArray start = file.read(kEncodingSampleBytes);
    // This tells the guess whether the sample is the whole file or only its start.
    const bool more = !file.atEnd();
    file.close();
    const TTextGuess guess = GuessCsvEncoding(start, more);
    QByteArray encoding = guess.Encoding;
    // An uncertain guess lets the person choose, starting from the guess; cancelling the chooser
    // ends the import with nothing changed.
    if (!guess.Certain) {
        TFrmTextEncoding chooser(start, guess.Encoding, QApplication::activeWindow());
        if (ExecModal(chooser) != QDialog::Accepted)
            return false;
        encoding = chooser.Encoding();
    }
    // Unsaved work is offered for saving before the table is read; the open
    // experiment stays as it is until the whole table has been read.
    if (TfMainExp* open = main.ExperimentWindow(); open && !open->OfferToSave())
        return false;
    // opened starts true and is turned false only by the reader or by an exception, so a cancelled
    // run never reports a read error.
    TCsvReadResult read;
    bool opened = true;
    try {
        const auto readFile = [&] { read = ReadCsvFile(path, encoding, &opened); };
        // False from Run means the person cancelled; the import then ends with no message and with
        // the open experiment as it was.
        if (!TFrmWorkProgress::Run(&main, LangTexts().UReadingFile, readFile))
            return false;
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened) {
        ShowError(LangTexts().Msg_FileReadErr);
        return false;
    }
    if (!readable(read))
        return false;
    // This must come before the experiment is filled, because it gives a table without a header
    // its column names.
    const QStringList notes = describeReading(read, encoding);
    TCsvImportPlan plan;
    // Up to here nothing has replaced the open experiment, so a refused plan leaves it as it was.
    if (!PlanCsvImport(read.Table, plan)) {
        ShowError(LangTexts().UCsv_TooManyRows);
        return false;
    }
    // Answered above.
    if (!main.CloseExperiment(false) || !main.NewExperimentWindow() || !main.ExperimentWindow())
        return false;
    // The file name without its last extension names the experiment: "run.2.csv" gives "run.2".
    const QString title = QFileInfo(path).completeBaseName();
    FillCsvExperiment(*main.ExperimentWindow(), read.Table, plan, title);
    main.AddHistory(title, path);
    // The history is reloaded so its list shows the entry just added.
    main.LoadHistory();
    if (!notes.isEmpty())
        ShowInfo(LangTexts().UCsv_Imported + u'\n' + notes.join(u'\n'));
    return true;
}

void FillCsvExperiment(TfMainExp& window, const TCsvTable& table, const TCsvImportPlan& plan, const QString& title)
{
    TExpWindowParts& p = window.Parts();
    TWorkBook* wb = CurrentWorkBook();
    // Without a current workbook, nothing is filled.
    if (!wb)
        return;
    TBusyGuard busy;
    // The columns, as typed-in user variables.
    QSet<QString> taken;
    std::vector<TColumnPtr> columns;
    for (std::size_t c = 0; c < table.Columns.size(); ++c) {
        // The time column becomes the keys, not a column of its own.
        if (static_cast<int>(c) == plan.TimeColumn)
            continue;
        const TCsvColumn& source = table.Columns[c];
        TColumnInfo info;
        info.Type = kColumnTypeCalculated;
        info.Sensorid = 0;
        info.Name = source.Name;
        info.UnitLocal = source.Unit;
        info.VarName = variableNameFor(source.Name, static_cast<int>(c), *wb, taken);
        // The decimals read from the file set how the values are shown.
        info.FormatStr = FormatOfDecimals(source.Decimals);
        info.SyncVarName = QStringLiteral("EDITED");
        TColumnPtr column = wb->AddColumn(info, false);
        // Value r gets key r; NaN cells are left out, leaving gaps rather than zeros, and rows
        // beyond the keys are not taken.
        for (std::size_t r = 0; r < source.Values.size() && r < plan.Keys.size(); ++r)
            if (!std::isnan(source.Values[r]))
                column->AddItem(TDataItem{plan.Keys[r], source.Values[r], 0});
        columns.push_back(column);
    }
    // The table on the left, a chart on the right.
    p.Pages->ApplyTemplate(QStringLiteral("LR"), QStringLiteral("GRID2D"), false);
    TViewList views;
    // Only the views of the layout the template has just made active get the data.
    const TLayout* layout = p.Pages->ActiveLayout();
    if (layout)
        wb->GetViewsOfLayout(layout->Index, views);
    // Each grid view gets one series listing every imported column by variable name, and then
    // fetches its values.
    for (const auto& [name, view] : views) {
        if (view->Type != kViewTypeGrid)
            continue;
        auto grid = std::make_unique<TGridSerie>(wb->Columns());
        grid->Index = 0;
        for (const TColumnPtr& column : columns)
            grid->GridColumns.append(column->VarName());
        if (TBaseSerie* added = view->AddSerie(std::move(grid)))
            view->Fetch(*added);
    }
    // Only the first 2D view found gets lines, and no lines are drawn when the table held nothing
    // but its time column.
    const auto chart =
        std::find_if(views.begin(), views.end(), [](const auto& v) { return v.second->Type == kViewType2D; });
    if (chart != views.end() && !columns.empty()) {
        TSerieLineColor colors;
        // Each line takes the next colour, so the lines differ in the order they are added.
        const auto addLine = [&](const QString& name, const QString& xKey, const TColumnPtr& y) {
            TLineInfo line = InitLineInfo();
            line.LineColor = line.PointColor = colors.CurrentColor();
            colors.NextColor();
            line.Name = name;
            wb->AddLine(chart->first, name, line, xKey, y->VarName());
        };
        const TLanguageTexts& t = LangTexts();
        // With a time column, every column is drawn against its own timestamps, and the line names
        // end in 1, 2, 3 by position.
        if (plan.TimeColumn >= 0) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                addLine(t.U2dSerieADD_Time + u'-' + columns[i]->Name() + QString::number(i + 1),
                        QStringLiteral("timestamp@") + columns[i]->VarName(), columns[i]);
        } else if (columns.size() == 1) {
            // A lone column without time is drawn against its row count.
            addLine(t.U2dSerieADD_Index + u'-' + columns[0]->Name() + QString::number(1),
                    QStringLiteral("count@") + columns[0]->VarName(), columns[0]);
        } else {
            // The first column across, the others against it.
            for (std::size_t i = 1; i < columns.size(); ++i)
                addLine(columns[i]->Name(), columns[0]->VarName(), columns[i]);
        }
        p.Pages->UpdateLineButton();
        // The chart shows the imported run whole, not the range its first points set.
        wb->FitViewsToData();
    }
    // The title is set on the workbook and also on the experiment name label, when the window has
    // one.
    wb->Property().Name = title;
    if (p.HostExperimentName)
        p.HostExperimentName->setText(title);
    // As imported, the experiment is its file.
    wb->ClearModified();
}

} // namespace qlx
