// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs kept side by side: keeping the latest run, and naming, showing and deleting
// the kept ones.

#include "TWorkBook.h"

#include "T2DSerie.h"
#include "TGridSerie.h"
#include "TRunList.h"
#include "TView.h"
#include "TViewManager.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/viewdata/TViewColumnReader.h"
#include "engine/views/TViewForm.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace qlx {

namespace {

// Eight families of four shades each, darkest first, as 0xRRGGBB: a run's lines
// share a family, so runs tell apart at a glance and a run's lines stay together.
constexpr std::array<std::array<std::uint32_t, 4>, 8> kFamilies{{
    {0x1F4E9C, 0x3A78D6, 0x6FA3EC, 0x9DBFEF}, // blue
    {0xA11D1D, 0xD63A3A, 0xEC6F6F, 0xF09C9C}, // red
    {0x1D7A2E, 0x2FA84A, 0x66C77C, 0x96D9A4}, // green
    {0xB35900, 0xE67E00, 0xF5A742, 0xF7C27F}, // orange
    {0x5B2A8C, 0x8447C2, 0xA97DDB, 0xC6A8E8}, // purple
    {0x0F6E6E, 0x1A9E9E, 0x52C4C4, 0x8AD6D6}, // teal
    {0x6B4226, 0x946036, 0xB98A62, 0xD0AE8E}, // brown
    {0x8C1A6B, 0xC42E97, 0xE066B8, 0xEC97CF}, // magenta
}};

constexpr std::int32_t toBgr(std::uint32_t rgb)
{
    return static_cast<std::int32_t>(((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu));
}

bool isRunColumn(const TColumnObject& column)
{
    const QString type = column.Type();
    return type == kColumnTypeRaw || type == kColumnTypeCalculated;
}

// `formula` over the run's kept columns instead of the recorded ones, name by whole
// name ("V" in "count@V" and "V*2", not in "V2").
QString keptFormula(const QString& formula, const TKeptRun& run)
{
    if (formula.isEmpty())
        return formula;
    // A name starts where no letter, digit or point stands before it ("E5" in "1E5" is
    // part of a number).
    static const QRegularExpression kName(QStringLiteral("(?<![\\w.])[^\\W\\d]\\w*"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype from = 0;
    for (auto it = kName.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += formula.mid(from, m.capturedStart() - from);
        QString kept;
        for (const auto& [recorded, name] : run.Columns)
            if (recorded.compare(m.captured(), Qt::CaseInsensitive) == 0)
                kept = name;
        out += kept.isEmpty() ? m.captured() : kept;
        from = m.capturedEnd();
    }
    return out + formula.mid(from);
}

} // namespace

std::int32_t RunLineColor(int runNumber, int lineIndex)
{
    const auto& family = kFamilies[static_cast<std::size_t>(std::max(0, runNumber)) % kFamilies.size()];
    return toBgr(family[static_cast<std::size_t>(std::max(0, lineIndex)) % family.size()]);
}

QString TWorkBook::RunLineName(const TKeptRun& run, const TRunLine& line)
{
    return run.Name + QLatin1Char(' ') + line.Serie;
}

int TWorkBook::KeepCurrentRun()
{
    std::vector<TColumnPtr> recorded;
    for (const TColumnPtr& column : m_columns->Columns())
        if (isRunColumn(*column) && column->ItemCount() > 0)
            recorded.push_back(column);
    if (recorded.empty())
        return -1;

    // The run keeps its own number unless a kept run bears it already (rows of an
    // older file all read as run 0, for one); the next run counts on from it.
    int number = m_runNumber;
    for (const TKeptRun& run : m_runs->Items())
        if (run.Number >= number)
            number = run.Number + 1;
    m_runNumber = number;
    m_columns->SetRunNumber(number);

    TKeptRun run;
    run.Number = number;
    run.Name = LangTexts().Runs_Name.arg(m_runs->NextOrdinal(LangTexts().Runs_Name));
    for (const TColumnPtr& source : recorded) {
        const QString base = source->VarName() + QStringLiteral("_R") + QString::number(number);
        QString name = base;
        for (int n = 2; m_columns->FindColumn(name) || run.Keeps(name); ++n)
            name = base + QLatin1Char('_') + QString::number(n);
        run.Columns.emplace_back(source->VarName(), name);
    }
    std::vector<TColumnPtr> keptColumns;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        TColumnInfo info = recorded[i]->Info();
        info.Type = kColumnTypeTemp;
        info.VarName = run.Columns[i].second;
        info.Slot = -1;
        // The values stay as they were calculated; the formula stays to say how, over
        // the run's own columns. A kept column is never calculated again.
        info.Formula = keptFormula(info.Formula, run);
        info.SyncVarName.clear();
        info.CollectOrder = number;
        auto kept = std::make_shared<TColumnObject>();
        kept->Assign(info);
        keptColumns.push_back(kept);
    }
    // Between two delivered batches: rows the data thread still hands on after a
    // stop land whole in one place, never half in the kept run.
    m_columns->ReadConsistent([&] {
        for (std::size_t i = 0; i < recorded.size(); ++i)
            keptColumns[i]->TakeRowsOf(*recorded[i]);
    });
    for (const TColumnPtr& kept : keptColumns)
        m_columns->Register(kept);

    // The run's lines: every chart line drawn over its columns alone. A table that
    // shows the recorded columns shows the run's beside them.
    for (const auto& view : m_views->Items()) {
        std::lock_guard guard(view->Lock());
        for (const auto& item : view->Series().Items()) {
            auto* grid = dynamic_cast<TGridSerie*>(item.get());
            if (!grid)
                continue;
            QStringList added;
            for (const QString& key : grid->GridColumns) {
                const QString kept = run.KeptKey(key);
                if (!kept.isEmpty() && !grid->GridColumns.contains(kept, Qt::CaseInsensitive))
                    added << kept;
            }
            grid->GridColumns << added;
        }
        if (view->Type != QLatin1String("2D"))
            continue;
        for (const auto& item : view->Series().Items()) {
            const auto* serie = dynamic_cast<const T2DSerie*>(item.get());
            if (serie && !run.KeptKey(serie->XDataColumn).isEmpty() && !run.KeptKey(serie->YDataColumn).isEmpty()) {
                TRunLine line;
                line.View = view->Name;
                line.Serie = serie->Name;
                line.XKey = serie->XDataColumn;
                line.YKey = serie->YDataColumn;
                run.Lines.push_back(std::move(line));
            }
        }
    }
    m_runs->Add(std::move(run));
    const TKeptRun& added = m_runs->Items().back();
    addRunLines(added);
    m_modified = true;
    return number;
}

void TWorkBook::addRunLines(const TKeptRun& run)
{
    for (std::size_t i = 0; i < run.Lines.size(); ++i) {
        const TRunLine& line = run.Lines[i];
        TLineInfo look = InitLineInfo();
        if (line.HasLook) {
            // Shown again as it was when hidden.
            CopyLineLook(line.Look, look);
        } else {
            // The run's line looks like the line it was recorded on, in its run's colour.
            if (TView* view = m_views->FindView(line.View)) {
                std::lock_guard guard(view->Lock());
                if (const auto* serie = dynamic_cast<const T2DSerie*>(view->Series().FindByName(line.Serie)))
                    CopyLineLook(*serie, look);
            }
            look.LineColor = look.PointColor = RunLineColor(run.Number, static_cast<int>(i));
        }
        look.Name = RunLineName(run, line);
        AddLine(line.View, look.Name, look, run.KeptKey(line.XKey), run.KeptKey(line.YKey));
    }
}

bool TWorkBook::isKeptRunLine(const TBaseSerie& serie) const
{
    const auto* line = dynamic_cast<const T2DSerie*>(&serie);
    return line && line->Reader() && m_runs->RunOfColumn(ParseViewKey(line->XDataColumn).VarName) &&
           m_runs->RunOfColumn(ParseViewKey(line->YDataColumn).VarName);
}

void TWorkBook::removeRunLines(const TKeptRun& run)
{
    for (const TRunLine& line : run.Lines)
        RemoveSerie(line.View, RunLineName(run, line));
}

namespace {

// Each of the run's lines takes the look its chart line has now.
void rememberRunLooks(TViewManager& views, TKeptRun& run)
{
    for (TRunLine& line : run.Lines) {
        TView* view = views.FindView(line.View);
        if (!view)
            continue;
        std::lock_guard guard(view->Lock());
        const auto& items = view->Series().Items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto* serie = dynamic_cast<const T2DSerie*>(items[i].get());
            if (!serie || serie->Name != TWorkBook::RunLineName(run, line))
                continue;
            CopyLineLook(*serie, line.Look);
            line.HasLook = true;
            line.Place = static_cast<int>(i);
        }
    }
}

} // namespace

bool TWorkBook::ShowRun(int number, bool shown)
{
    TKeptRun* run = m_runs->Find(number);
    if (!run || run->Shown == shown)
        return false;
    run->Shown = shown;
    if (shown) {
        addRunLines(*run);
        // Back where they stood among the view's lines, in the legend too.
        std::vector<TView*> moved;
        for (const TRunLine& line : run->Lines) {
            TView* view = m_views->FindView(line.View);
            if (!view || line.Place < 0)
                continue;
            std::lock_guard guard(view->Lock());
            if (TBaseSerie* serie = view->Series().FindByName(RunLineName(*run, line))) {
                view->Series().MoveTo(serie, line.Place);
                if (std::find(moved.begin(), moved.end(), view) == moved.end())
                    moved.push_back(view);
            }
        }
        for (TView* view : moved)
            if (TViewForm* form = view->Form())
                form->OrderSeries();
    } else {
        // The charts hand over the looks the person gave their lines first.
        m_views->StoreWindowState();
        rememberRunLooks(*m_views, *run);
        removeRunLines(*run);
    }
    m_modified = true;
    return true;
}

bool TWorkBook::RenameRun(int number, const QString& name)
{
    TKeptRun* run = m_runs->Find(number);
    const QString trimmed = name.trimmed();
    if (!run || trimmed.isEmpty() || trimmed == run->Name)
        return false;
    // The lines carry the run's name in the legend: each is named anew where it
    // stands, with the look the person gave it and whatever was made from it.
    const TKeptRun before = *run;
    run->Name = trimmed;
    if (run->Shown) {
        for (const TRunLine& line : run->Lines) {
            TView* view = m_views->FindView(line.View);
            if (!view)
                continue;
            std::int32_t index = 0;
            {
                std::lock_guard guard(view->Lock());
                TBaseSerie* serie = view->Series().FindByName(RunLineName(before, line));
                if (!serie)
                    continue;
                serie->Name = RunLineName(*run, line);
                index = serie->Index;
            }
            if (TViewForm* form = view->Form())
                form->RenameSerie(index, RunLineName(*run, line));
        }
    }
    m_modified = true;
    return true;
}

bool TWorkBook::DeleteRun(int number)
{
    const TKeptRun* run = m_runs->Find(number);
    if (!run)
        return false;
    if (run->Shown)
        removeRunLines(*run);
    for (const auto& view : m_views->Items()) {
        std::lock_guard guard(view->Lock());
        for (const auto& item : view->Series().Items())
            if (auto* grid = dynamic_cast<TGridSerie*>(item.get()))
                grid->GridColumns.removeIf([&](const QString& key) { return run->Keeps(ParseViewKey(key).VarName); });
    }
    for (const auto& column : run->Columns)
        m_columns->DeleteColumn(column.second);
    m_columns->ClearPauseMarks(number);
    m_runs->Remove(number);
    m_modified = true;
    return true;
}

void TWorkBook::restoreRunNumbers()
{
    // Runs whose columns went missing from the file are given up.
    std::vector<int> lost;
    for (const TKeptRun& run : m_runs->Items()) {
        bool any = false;
        for (const auto& column : run.Columns) {
            const TColumnPtr kept = m_columns->FindColumn(column.second);
            if (kept && kept->Type() == kColumnTypeTemp) {
                kept->SetCollectOrder(run.Number);
                any = true;
            }
        }
        if (!any)
            lost.push_back(run.Number);
    }
    for (const int number : lost)
        m_runs->Remove(number);
    if (m_runs->CurrentRun() > 0)
        m_columns->SetRunNumber(m_runs->CurrentRun());
}

} // namespace qlx
