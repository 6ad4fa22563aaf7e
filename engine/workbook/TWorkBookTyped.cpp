// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Samples with a typed value: the value's column, the chart lines drawn against it,
// and each typed value put beside the sample it goes with.

#include "TWorkBook.h"

#include "T2DSerie.h"
#include "TTypedSamples.h"
#include "TView.h"
#include "TViewKinds.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/viewdata/TViewColumnReader.h"

#include <algorithm>

namespace qlx {

namespace {

// A variable name a formula can read, from what the person called the value:
// Latin letters, digits and "_", led by a letter ("V", "mL" -> "ML"); a name with
// none of them (a Chinese one, say) gives "TYPED".
QString varNameOf(const QString& name)
{
    QString out;
    for (const QChar c : name.toUpper()) {
        const char16_t u = c.unicode();
        const bool letter = u >= 'A' && u <= 'Z';
        const bool digit = u >= '0' && u <= '9';
        if (letter || ((digit || u == '_') && !out.isEmpty()))
            out += c;
    }
    return out.isEmpty() ? QStringLiteral("TYPED") : out.left(20);
}

} // namespace

TTypedSamples& TWorkBook::TypedSamples() const
{
    return *m_typed;
}

TColumnPtr TWorkBook::TypedColumn() const
{
    return m_typed->Empty() ? nullptr : m_columns->FindColumn(m_typed->VarName());
}

QString TWorkBook::BeginTypedSampling(const QString& name, const QString& unit)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    TColumnPtr column = TypedColumn();
    if (column) {
        TColumnInfo info = column->Info();
        info.Name = trimmed;
        info.UnitLocal = unit.trimmed();
        column->UpdateFrom(info);
    } else {
        TColumnInfo info;
        // A column the person fills: it computes nothing, its cells are edited in
        // the table, and a new run clears it with the readings.
        info.Type = kColumnTypeCalculated;
        info.Name = trimmed;
        info.UnitLocal = unit.trimmed();
        info.FormatStr = QStringLiteral("0.00");
        info.SyncVarName = QStringLiteral("EDITED");
        const QString base = varNameOf(trimmed);
        info.VarName = base;
        for (int n = 2; m_columns->FindColumn(info.VarName); ++n)
            info.VarName = base + QLatin1Char('_') + QString::number(n);
        column = AddColumn(info, false);
        m_typed->SetVarName(column->VarName());
    }
    m_typed->SetActive(true);
    drawAgainstTypedValues(column->VarName(), true);
    touch();
    return column->VarName();
}

void TWorkBook::EndTypedSampling()
{
    if (!m_typed->Active())
        return;
    m_typed->SetActive(false);
    drawAgainstTypedValues(m_typed->VarName(), false);
    touch();
}

void TWorkBook::drawAgainstTypedValues(const QString& varName, bool typed)
{
    const TColumnPtr column = m_columns->FindColumn(varName);
    const QString typedPrefix = (column ? column->Name() : varName) + QLatin1Char('-');
    const QString timePrefix = LangTexts().U2dSerieADD_Time + QLatin1Char('-');
    // On: every line over the latest run drawn against time or the row number is
    // drawn again against the typed values. Off: the lines against the typed values
    // go back to time, so that the next run draws. Kept runs' lines and lines
    // against another value stay as they are.
    for (const auto& view : m_views->Items()) {
        if (view->Type != kViewType2D)
            continue;
        struct TRedraw {
            QString Name;
            QString NewName;
            TLineInfo Look;
            QString XKey;
            QString YKey;
        };
        std::vector<TRedraw> redraw;
        {
            std::lock_guard guard(view->Lock());
            for (const auto& item : view->Series().Items()) {
                const auto* serie = dynamic_cast<const T2DSerie*>(item.get());
                if (!serie)
                    continue;
                const TViewKey x = ParseViewKey(serie->XDataColumn);
                const TViewKey y = ParseViewKey(serie->YDataColumn);
                const TColumnPtr yColumn = m_columns->FindColumn(y.VarName);
                if (y.Time || y.RowNumber || !yColumn || yColumn->Type() == kColumnTypeTemp ||
                    y.VarName.compare(varName, Qt::CaseInsensitive) == 0)
                    continue;
                const bool againstTyped =
                    !x.Time && !x.RowNumber && x.VarName.compare(varName, Qt::CaseInsensitive) == 0;
                if (typed ? !(x.Time || x.RowNumber) : !againstTyped)
                    continue;
                // A name that tells of time tells of the typed value instead, and back.
                QString name = serie->Name;
                const QString& from = typed ? timePrefix : typedPrefix;
                if (name.startsWith(from))
                    name = (typed ? typedPrefix : timePrefix) + name.mid(from.size());
                TRedraw line{serie->Name, name, InitLineInfo(),
                             typed ? varName : QStringLiteral("timestamp@") + y.VarName, serie->YDataColumn};
                CopyLineLook(*serie, line.Look);
                line.Look.Name = name;
                redraw.push_back(std::move(line));
            }
        }
        for (const TRedraw& line : redraw) {
            RemoveSerie(view->Name, line.Name);
            AddLine(view->Name, line.NewName, line.Look, line.XKey, line.YKey);
        }
    }
}

std::optional<std::uint32_t> TWorkBook::LatestSampleKey() const
{
    std::optional<std::uint32_t> latest;
    for (const TColumnPtr& column : m_columns->Columns()) {
        if (column->Type() != kColumnTypeRaw || column->ItemCount() == 0)
            continue;
        const std::uint32_t key = column->LastItem().TimeKey;
        if (!latest || key > *latest)
            latest = key;
    }
    return latest;
}

bool TWorkBook::SetTypedValue(std::uint32_t key, double value)
{
    const TColumnPtr column = TypedColumn();
    if (!column)
        return false;
    const std::vector<TDataItem> items = column->ReadRows(0, true);
    // In time order, one value per sample: a second value for the same sample
    // replaces the first.
    auto at = std::lower_bound(items.begin(), items.end(), key,
                               [](const TDataItem& item, std::uint32_t k) { return item.TimeKey < k; });
    const int index = static_cast<int>(at - items.begin());
    if (at != items.end() && at->TimeKey == key)
        column->SetItem(index, TDataItem{key, value, at->RowNumber});
    else if (at == items.end())
        column->AddItem(TDataItem{key, value, 0});
    else
        column->InsertItem(index, TDataItem{key, value, 0});
    touch();
    return true;
}

} // namespace qlx
