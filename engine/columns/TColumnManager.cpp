// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TColumnManager.h"

#include "ColumnFormula.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/sensors/TDataPool.h"
#include "engine/viewdata/TViewData.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qlx {

namespace {

// Prefix of a formula variable that reads a column's row times instead of its values: TIMESTAMP@
// followed by the column's VarName.
const QString kTimeStampVariable = QStringLiteral("TIMESTAMP@");
// Prefix of a formula variable that reads a column's row numbers, e.g. COUNT@V1 for the column
// with VarName V1.
const QString kCountVariable = QStringLiteral("COUNT@");
// Each formula input gets one bit of a 64-bit mask (bit k for variable k). A formula with more
// variables than this gets no input links at all.
constexpr int kMaxMaskInputs = 64;

// Slots are numbered from 1, and the slot number is used directly as the index into m_slotLinks.
bool IsSlot(int slot)
{
    return slot >= 1 && slot <= TColumnManager::kSlotCount;
}

// Does the upper-cased formula variable read the column of upper-cased `varName`?
bool VariableReads(const QString& variable, const QString& varName, TFormulaInputKind* kind = nullptr)
{
    // An exact name reads the value. Otherwise the length check makes the prefix and suffix cover
    // the whole variable: COUNT@V1 (8 = 6 + 2 characters) is a row count for V1, while COUNT@XV1
    // fails the length test for V1. Both arguments must already be upper case, as the comparisons
    // are case-sensitive.
    TFormulaInputKind found;
    if (variable == varName)
        found = TFormulaInputKind::Value;
    else if (variable.size() == kCountVariable.size() + varName.size() && variable.startsWith(kCountVariable) &&
             variable.endsWith(varName))
        found = TFormulaInputKind::RowCount;
    else if (variable.size() == kTimeStampVariable.size() + varName.size() && variable.startsWith(kTimeStampVariable) &&
             variable.endsWith(varName))
        found = TFormulaInputKind::TimeStamp;
    else
        return false;
    // kind is optional: CheckFormula and FindFormulaUsers only ask whether the variable matches.
    if (kind)
        *kind = found;
    return true;
}

std::uint32_t TimeKeyOf(double microseconds)
{
    // Rounds microseconds to a whole time key. Zero, negative and NaN values give 0 (the negated
    // test is also true for NaN), and anything from 4294967295 up saturates. For example, 1234.6
    // gives 1235 and 5e9 gives 0xFFFFFFFF.
    const double rounded = std::nearbyint(microseconds);
    if (!(rounded > 0.0))
        return 0;
    if (rounded >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(rounded);
}

} // namespace

TColumnManager::TColumnManager() = default;

TColumnManager::~TColumnManager()
{
    // Slot links and nodes hold raw pointers into the columns, so they are dropped before the
    // manager lets go of its column references. Those references are then released from the last
    // registered column to the first.
    m_slotLinks.fill(nullptr);
    m_nodes.clear();
    while (!m_columns.empty())
        m_columns.pop_back();
}

TColumnPtr TColumnManager::CreateColumn(const TColumnInfo& info)
{
    // The column is filled from info before the lock is taken; only registering needs the
    // exclusive lock.
    auto column = std::make_shared<TColumnObject>();
    column->Assign(info);
    std::unique_lock guard(m_lock);
    RegisterLocked(column);
    return column;
}

void TColumnManager::Register(const TColumnPtr& column)
{
    // Null pointers are ignored, and a column already registered is left as it is (see
    // RegisterLocked).
    if (!column)
        return;
    std::unique_lock guard(m_lock);
    RegisterLocked(column);
}

void TColumnManager::RegisterLocked(const TColumnPtr& column)
{
    // Registering the same pointer twice does nothing, so a column never gets a second own node.
    if (std::find(m_columns.begin(), m_columns.end(), column) != m_columns.end())
        return;
    m_columns.push_back(column);
    // The column's own node: MapSlot links slots to it, and the nodes of formulas that read this
    // column hang from its dependent list.
    auto own = std::make_unique<TColumnObjectNode>();
    own->Column = column.get();
    TColumnObjectNode* node = own.get();
    m_nodes.push_back(std::move(own));
    // Only the new column is linked as a formula. Columns it reads must be registered before it,
    // because a formula already registered is not linked to a column that arrives later.
    LinkFormulaInputs(node);
}

void TColumnManager::LinkFormulaInputs(TColumnObjectNode* own)
{
    TColumnObject* formulaColumn = own->Column;
    if (formulaColumn->Type() != kColumnTypeCalculated || !formulaColumn->HasFormula())
        return;
    const QStringList variables = formulaColumn->FormulaVariables();
    // More than 64 variables cannot each own a mask bit, so the formula is left with no input
    // links.
    if (variables.size() > kMaxMaskInputs)
        return;
    for (int k = 0; k < variables.size(); ++k) {
        const QString variable = variables[k].toUpper();
        // Nodes made for this variable are not matched again by it.
        const std::size_t known = m_nodes.size();
        // The scan covers every node, not only own nodes. A formula column F has its own node plus
        // one dependent node under each input it reads, and a dependent is added under each of
        // those. As a result, a row of F reaches this formula whether F got it from a slot or
        // computed it.
        for (std::size_t i = 0; i < known; ++i) {
            TColumnObjectNode* input = m_nodes[i].get();
            // A formula over its own variable could only feed itself.
            if (input->Column == formulaColumn)
                continue;
            TFormulaInputKind kind;
            if (!VariableReads(variable, input->Column->VarName().toUpper(), &kind))
                continue;
            // One dependent node is made per matching node and variable. It carries bit k, so
            // OfferInput knows which input arrived.
            auto dependent = std::make_unique<TColumnObjectNode>();
            dependent->Mask = std::uint64_t{1} << k;
            dependent->Column = formulaColumn;
            dependent->InputIndex = k;
            dependent->InputKind = kind;
            // Appended at the tail, so Propagate visits dependents in the order they were linked.
            TColumnObjectNode** tail = &input->FirstDependent;
            while (*tail)
                tail = &(*tail)->Next;
            *tail = dependent.get();
            m_nodes.push_back(std::move(dependent));
            // Runs once for each matching node, so index k may be bound more than once.
            formulaColumn->BindFormulaInput(k, variables[k]);
        }
    }
}

TColumnPtr TColumnManager::FindColumn(const QString& varName) const
{
    std::shared_lock guard(m_lock);
    return FindColumnLocked(varName);
}

TColumnPtr TColumnManager::FindColumnLocked(const QString& varName) const
{
    // The first match in registration order wins; names are compared without regard to case.
    for (const TColumnPtr& column : m_columns) {
        if (column->VarName().compare(varName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return nullptr;
}

int TColumnManager::ColumnCount() const
{
    std::shared_lock guard(m_lock);
    return static_cast<int>(m_columns.size());
}

std::vector<TColumnPtr> TColumnManager::Columns() const
{
    std::shared_lock guard(m_lock);
    // Returns a copy taken under the shared lock, so callers can iterate without holding the lock
    // while columns are added or deleted.
    return m_columns;
}

QStringList TColumnManager::GetVarNames() const
{
    QStringList names;
    for (const TColumnPtr& column : Columns())
        names.append(column->VarName());
    return names;
}

namespace {
// A RAW column shows unless its Slot is -1, so columns read from a file (Slot 0) show as well.
// CALCULATED and TEMP columns always show, and any other type never does.
bool IsVisible(const TColumnObject& column)
{
    const QString type = column.Type();
    if (type == kColumnTypeRaw)
        return column.Slot() != -1;
    return type == kColumnTypeCalculated || type == kColumnTypeTemp;
}
} // namespace

int TColumnManager::VisibleColumnCount() const
{
    const std::vector<TColumnPtr> columns = Columns();
    return static_cast<int>(
        std::count_if(columns.begin(), columns.end(), [](const TColumnPtr& c) { return IsVisible(*c); }));
}

std::vector<TColumnListEntry> TColumnManager::GetColumnList() const
{
    std::vector<TColumnListEntry> list;
    // Each entry's label is Name(VarName), e.g. Speed(v1).
    for (const TColumnPtr& column : Columns()) {
        if (IsVisible(*column))
            list.push_back({column->Name() + QLatin1Char('(') + column->VarName() + QLatin1Char(')'), column});
    }
    return list;
}

void TColumnManager::MapSlot(TColumnObject* column, int slot)
{
    if (!column || !IsSlot(slot))
        return;
    std::unique_lock guard(m_lock);
    for (const auto& node : m_nodes) {
        // Dependent nodes always carry one mask bit, so the Mask 0 test skips them. A column not
        // registered here is left unmapped, with its Slot unchanged.
        if (node->Column == column && node->Mask == 0) {
            // Overwrites any earlier link of the slot; only DetachSlot sets a column's Slot back
            // to -1.
            m_slotLinks[static_cast<std::size_t>(slot)] = node.get();
            column->SetSlot(slot);
            return;
        }
    }
}

void TColumnManager::DetachSlot(int slot)
{
    if (!IsSlot(slot))
        return;
    std::unique_lock guard(m_lock);
    // A reference to the array element, so the assignment below clears the link itself.
    TColumnObjectNode*& link = m_slotLinks[static_cast<std::size_t>(slot)];
    if (link)
        link->Column->SetSlot(-1);
    link = nullptr;
}

TColumnPtr TColumnManager::SlotColumn(int slot) const
{
    if (!IsSlot(slot))
        return nullptr;
    std::shared_lock guard(m_lock);
    const TColumnObjectNode* link = m_slotLinks[static_cast<std::size_t>(slot)];
    if (!link)
        return nullptr;
    // The link holds a raw pointer, so the owning reference is found by scanning the registered
    // columns.
    for (const TColumnPtr& column : m_columns) {
        if (column.get() == link->Column)
            return column;
    }
    return nullptr;
}

void TColumnManager::AppendPooled(const TDataObject& batch)
{
    // The exclusive lock is held for the whole batch, so readers see either none or all of a
    // batch's rows.
    std::unique_lock guard(m_lock);
    // The batch is staged column by column and handed over with one lock of each
    // column at the end; what was staged before a failure is still handed over.
    const auto commit = [this] {
        std::vector<TColumnObject*> touched;
        // Swapped out first so m_touched is empty afterwards, and swapped back so the next batch
        // reuses its capacity.
        touched.swap(m_touched);
        for (TColumnObject* column : touched)
            column->CommitStagedRows();
        touched.clear();
        m_touched.swap(touched); // keeps the buffer
    };
    // The run's time zero moved (its trigger came with the points before it): every
    // column of the run reads its times from there, formula columns included.
    if (batch.TimeOrigin) {
        // Only RAW and CALCULATED columns move with the run's time zero; TEMP columns keep their
        // own.
        for (const TColumnPtr& column : m_columns) {
            const QString type = column->Type();
            if (type == kColumnTypeRaw || type == kColumnTypeCalculated)
                column->SetTimeOrigin(*batch.TimeOrigin);
        }
    }
    // A negative Count reads nothing, and a Count larger than Items is cut to the size of Items.
    // For example, Count 10 with 8 items stages 8 rows.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(batch.Count, 0)), batch.Items.size());
    try {
        for (std::size_t i = 0; i < count; ++i) {
            const TDataItemNode& item = batch.Items[i];
            AppendToSlot(item.Position, item.Time, item.Value);
        }
    } catch (...) {
        // Rows staged before the failure are committed, then the exception goes on to the caller.
        commit();
        throw;
    }
    commit();
}

TDataItem TColumnManager::Stage(TColumnObject& column, std::uint32_t timeKey, double value)
{
    // A column goes into m_touched only on its first staged row since the last commit, so each
    // column is committed once per batch.
    if (!column.HasStagedRows())
        m_touched.push_back(&column);
    return column.StageRow(timeKey, value);
}

void TColumnManager::AppendToSlot(int slot, std::uint32_t timeKey, double value)
{
    // A point for a slot outside 1..kSlotCount, or for a slot linked to no column, is dropped.
    if (!IsSlot(slot))
        return;
    const TColumnObjectNode* node = m_slotLinks[static_cast<std::size_t>(slot)];
    if (!node)
        return;
    Propagate(node, Stage(*node->Column, timeKey, value));
}

void TColumnManager::Propagate(const TColumnObjectNode* node, const TDataItem& row)
{
    for (const TColumnObjectNode* d = node->FirstDependent; d; d = d->Next) {
        // Value inputs take the row's value, RowCount inputs take its row number, and TimeStamp
        // inputs take its signed time converted from microseconds to seconds (e.g. 2500000 becomes
        // 2.5).
        double input = row.Value;
        if (d->InputKind == TFormulaInputKind::RowCount)
            input = row.RowNumber;
        else if (d->InputKind == TFormulaInputKind::TimeStamp)
            input = static_cast<double>(node->Column->SignedTime(row.TimeKey)) / 1000000.0;
        TColumnObject& formulaColumn = *d->Column;
        // Checked before OfferInput, which may stage a row, so the formula column is recorded in
        // m_touched only once.
        const bool firstRow = !formulaColumn.HasStagedRows();
        TDataItem appended;
        if (formulaColumn.OfferInput(d->Mask, row.TimeKey, d->InputIndex, input, &appended)) {
            if (firstRow)
                m_touched.push_back(&formulaColumn);
            // When the formula completed a row, that row goes on through this node's own
            // dependents to formulas that read this formula column, recursing once per level of
            // the chain.
            Propagate(d, appended);
        }
    }
}

bool TColumnManager::CheckFormula(const QString& text, QString& message) const
{
    message.clear();
    TColumnFormula formula;
    if (!formula.Compile(text, message))
        return false;
    const QStringList variables = formula.VariableNames();
    // A formula with no variables is refused, with an empty message because the compile itself
    // succeeded.
    if (variables.isEmpty())
        return false;
    QStringList varNames;
    for (const QString& name : GetVarNames())
        varNames.append(name.toUpper());
    for (const QString& variable : variables) {
        const QString upper = variable.toUpper();
        // A variable is known when it names a column directly or through the COUNT@ or TIMESTAMP@
        // prefix. The first unknown variable ends the check.
        const bool known =
            std::any_of(varNames.begin(), varNames.end(), [&](const QString& v) { return VariableReads(upper, v); });
        if (!known) {
            message = variable + QStringLiteral(":variable not exist.");
            return false;
        }
    }
    return true;
}

bool TColumnManager::FindFormulaUsers(const QString& varName, QString& message) const
{
    const QString wanted = varName.toUpper();
    for (const TColumnPtr& column : Columns()) {
        const TColumnInfo info = column->Info();
        // A column is not reported as using itself, and formulas that do not compile are skipped.
        if (info.Type != kColumnTypeCalculated || info.VarName == varName || info.Formula.isEmpty())
            continue;
        TColumnFormula formula;
        QString ignored;
        if (!formula.Compile(info.Formula, ignored))
            continue;
        const QStringList variables = formula.VariableNames();
        const bool uses = std::any_of(variables.begin(), variables.end(),
                                      [&](const QString& v) { return VariableReads(v.toUpper(), wanted); });
        if (uses) {
            // Only the first user found is reported, as VarName(Formula) followed by the language
            // text and the name.
            message = info.VarName + QLatin1Char('(') + info.Formula + QStringLiteral(") ") +
                      LangTexts().UVarNameInclude + QLatin1Char(' ') + varName;
            return true;
        }
    }
    return false;
}

void TColumnManager::RecalculateColumn(const QString& varName)
{
    // Held for the whole pass: the data-handling thread must not extend the column
    // or its inputs while it is rebuilt.
    std::unique_lock guard(m_lock);
    const TColumnPtr column = FindColumnLocked(varName);
    if (!column)
        return;
    const TColumnInfo info = column->Info();
    // Columns with a SyncVarName keep their rows and get the recomputed rows added; the others
    // start empty. The data is cleared before the compile, so a formula that fails to compile or
    // has no variables leaves such a column empty.
    if (info.SyncVarName.isEmpty())
        column->ClearData();

    TColumnFormula formula;
    QString message;
    if (!formula.Compile(info.Formula + QStringLiteral("+0"), message))
        return;
    const QStringList variables = formula.VariableNames();
    if (variables.isEmpty())
        return;

    TViewData merger(*this);
    // The lookup goes through FindColumnLocked because this thread already holds the exclusive
    // lock, and FindColumn would lock again.
    merger.BindUnderManagerLock(variables, [this](const QString& name) { return FindColumnLocked(name); });
    TMDRealArray rows;
    merger.GetRows(rows);
    // The merger gives times from the inputs' time zero; the rows are keyed as theirs.
    std::uint32_t origin = 0;
    // The origin of the first variable that names a registered column is used; if none is found,
    // the origin stays 0.
    for (const QString& variable : variables) {
        if (const TColumnPtr input = FindColumnLocked(ParseViewKey(variable.toLower()).VarName)) {
            origin = input->TimeOrigin();
            break;
        }
    }
    column->SetTimeOrigin(origin);

    // One cell per variable, bound by address. The vector is never resized after binding, so the
    // addresses stay valid for the whole loop.
    std::vector<double> cells(static_cast<std::size_t>(variables.size()), kEmptyValue);
    for (int k = 0; k < variables.size(); ++k)
        formula.BindVariable(variables[k], &cells[static_cast<std::size_t>(k)]);
    QString lastError;
    for (const TMDReal& row : rows) {
        // Element 0 is the row's time and the remaining elements are the variables in formula
        // order. A row where any input is NaN gives no output row.
        if (std::any_of(row.begin() + 1, row.end(), [](double v) { return std::isnan(v); }))
            continue;
        std::copy(row.begin() + 1, row.end(), cells.begin());
        QString error;
        // A failed evaluation still adds a row, holding the empty value; only the last message is
        // kept for the column.
        const double value = formula.Evaluate(error);
        if (!error.isEmpty())
            lastError = error;
        // The key is the merged time plus the origin: a time of 1500.4 with origin 1000 gives key
        // 2500.
        column->AddItem(TDataItem{TimeKeyOf(row[0] + origin), value, 0});
    }
    if (!lastError.isEmpty())
        column->SetFormulaError(lastError);
}

void TColumnManager::RecalculateAll()
{
    // Recalculates in registration order, with a separate lock hold per column. A formula that
    // reads a later-registered formula column therefore sees that column's data from before its
    // recalculation.
    for (const TColumnPtr& column : Columns()) {
        if (column->Type() == kColumnTypeCalculated)
            RecalculateColumn(column->VarName());
    }
}

bool TColumnManager::DeleteColumn(const QString& varName)
{
    std::unique_lock guard(m_lock);
    const TColumnPtr column = FindColumnLocked(varName);
    if (!column)
        return false;
    // A column that a sensor slot still feeds is refused before anything is lost.
    for (const TColumnObjectNode* link : m_slotLinks) {
        if (link && link->Column == column.get())
            return false;
    }
    column->ClearData();

    TColumnObject* victim = column.get();
    // Every dependent list is first cut loose from the victim's nodes, so no list points at a node
    // that the erase below frees.
    for (const auto& node : m_nodes) {
        TColumnObjectNode** link = &node->FirstDependent;
        while (*link) {
            if ((*link)->Column == victim)
                *link = (*link)->Next;
            else
                link = &(*link)->Next;
        }
    }
    // Removes the victim's own node and its dependent nodes, then the manager's reference to the
    // column.
    std::erase_if(m_nodes, [victim](const std::unique_ptr<TColumnObjectNode>& n) { return n->Column == victim; });
    std::erase(m_columns, column);
    return true;
}

void TColumnManager::UpdateColumn(const TColumnInfo& info)
{
    // The shared lock is held only for the lookup. UpdateFrom runs after it is released, and the
    // dependency nodes are left as they are.
    if (const TColumnPtr column = FindColumn(info.VarName))
        column->UpdateFrom(info);
}

void TColumnManager::ReadConsistent(const std::function<void()>& read) const
{
    // read runs while the shared lock is held, so it must not call a method of this manager that
    // takes the lock exclusively.
    std::shared_lock guard(m_lock);
    read();
}

void TColumnManager::ClearAll()
{
    std::unique_lock guard(m_lock);
    // Only the rows are cleared; columns, slot links and pause marks stay.
    for (const TColumnPtr& column : m_columns)
        column->ClearData();
}

void TColumnManager::SetRunNumber(int n)
{
    // TEMP columns keep their run number.
    for (const TColumnPtr& column : Columns()) {
        const QString type = column->Type();
        if (type == kColumnTypeRaw || type == kColumnTypeCalculated)
            column->SetCollectOrder(n);
    }
}

int TColumnManager::MaxCollectOrder() const
{
    // Because the count starts from 0, an empty manager or only negative orders give 0.
    int largest = 0;
    for (const TColumnPtr& column : Columns())
        largest = std::max(largest, column->CollectOrder());
    return largest;
}

void TColumnManager::AddPauseMark(int run, std::uint32_t timeKey)
{
    std::unique_lock guard(m_lock);
    std::vector<std::uint32_t>& marks = m_pauseMarks[run];
    // upper_bound keeps each run's marks sorted and places an equal key after those already there.
    // For example, adding 200 to 100, 300 gives 100, 200, 300. A run gets its list on its first
    // mark.
    marks.insert(std::upper_bound(marks.begin(), marks.end(), timeKey), timeKey);
}

std::vector<std::uint32_t> TColumnManager::PauseMarks(int run) const
{
    std::shared_lock guard(m_lock);
    const auto found = m_pauseMarks.find(run);
    // Returns a copy; a run with no marks gives an empty list.
    return found == m_pauseMarks.end() ? std::vector<std::uint32_t>() : found->second;
}

void TColumnManager::ClearPauseMarks(int run)
{
    std::unique_lock guard(m_lock);
    m_pauseMarks.erase(run);
}

std::map<int, std::vector<std::uint32_t>> TColumnManager::AllPauseMarks() const
{
    std::shared_lock guard(m_lock);
    return m_pauseMarks;
}

void TColumnManager::SetAllPauseMarks(std::map<int, std::vector<std::uint32_t>> marks)
{
    // Each list is sorted before the lock is taken, so the lists handed in keep the sorted order
    // that AddPauseMark relies on.
    for (auto& [run, list] : marks)
        std::sort(list.begin(), list.end());
    std::unique_lock guard(m_lock);
    m_pauseMarks = std::move(marks);
}

} // namespace qlx
