// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmStraighten.h"

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "formula/TFormula.h"
#include "uChartDialogLook.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qlx {

namespace {

// "%1" stands for the variable or the quantity's name; replaced, not arg(), since
// "%1²" would read as argument 12.
struct TTransformText {
    // In formula, %1 becomes the variable name. In shown, which is used for both the combo label
    // and the default column name, %1 becomes the quantity's name.
    const char* formula;
    const char* shown;
    const char* suffix; // of the new variable's name
};

// Must stay in the order of tSquare…tLog10, since Suggest indexes this array by the combo index.
// tFormula is one past the end and is added to the combo separately.
const TTransformText kTransforms[] = {
    {"%1^2", "%1²", "2"},        {"1/%1", "1/%1", "INV"},   {"1/%1^2", "1/%1²", "INV2"},
    {"sqrt(%1)", "√%1", "SQRT"}, {"ln(%1)", "ln %1", "LN"}, {"log10(%1)", "log10 %1", "LG"},
};

} // namespace

TFrmStraighten::TFrmStraighten(TStraightenSource source, QWidget* parent)
    : QDialog(parent)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("FrmStraighten"));
    setWindowTitle(tr("曲线改直"));
    ApplyChartDialogLook(*this);

    rbY = new QRadioButton(tr("变换 y：%1").arg(m_source.YName), this);
    rbY->setObjectName(QStringLiteral("rbY"));
    rbX = new QRadioButton(tr("变换 x：%1").arg(m_source.XName), this);
    rbX->setObjectName(QStringLiteral("rbX"));
    auto* axes = new QButtonGroup(this);
    axes->addButton(rbY);
    axes->addButton(rbX);
    rbY->setChecked(true);
    // Time and point numbers are no columns a formula can read.
    rbX->setEnabled(!m_source.XVar.isEmpty());
    cbTransform = new QComboBox(this);
    cbTransform->setObjectName(QStringLiteral("cbTransform"));
    edFormula = new QLineEdit(this);
    edFormula->setObjectName(QStringLiteral("edFormula"));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edVarName = new QLineEdit(this);
    edVarName->setObjectName(QStringLiteral("edVarName"));
    edUnit = new QLineEdit(this);
    edUnit->setObjectName(QStringLiteral("edUnit"));
    lblUnitNote = new QLabel(this);
    lblUnitNote->setObjectName(QStringLiteral("lblUnitNote"));
    lblUnitNote->setWordWrap(true);
    btnOk = new QPushButton(tr("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(tr("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rbY);
    layout->addWidget(rbX);
    auto* form = new QFormLayout;
    form->addRow(tr("变换"), cbTransform);
    form->addRow(tr("公式"), edFormula);
    form->addRow(tr("名称"), edName);
    form->addRow(tr("变量名"), edVarName);
    form->addRow(tr("单位"), edUnit);
    layout->addLayout(form);
    layout->addWidget(lblUnitNote);
    auto* hint = new QLabel(tr("新列按公式计算，与另一坐标一起画出，并作直线拟合。"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    // rbX and rbY are exclusive in one group, so rbY toggles on either change and one connection
    // covers both.
    connect(rbY, &QRadioButton::toggled, this, [this] { Suggest(); });
    connect(cbTransform, &QComboBox::currentIndexChanged, this, [this] { Suggest(); });
    // textEdited fires only when the user types, not on Suggest's setText, so Suggest's own writes
    // never switch the combo to the formula entry.
    connect(edFormula, &QLineEdit::textEdited, this, [this] { FormulaEdited(); });
    connect(btnOk, &QPushButton::clicked, this, &TFrmStraighten::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The combo is empty until this first call fills it.
    Suggest();
}

void TFrmStraighten::SetTransform(int transform, bool ofX)
{
    (ofX && rbX->isEnabled() ? rbX : rbY)->setChecked(true);
    cbTransform->setCurrentIndex(transform);
    // setCurrentIndex emits nothing if the index is unchanged, so the direct call makes sure the
    // fields are refreshed.
    Suggest();
}

bool TFrmStraighten::TransformsX() const
{
    return rbX->isChecked();
}

QString TFrmStraighten::Formula() const
{
    return edFormula->text().trimmed();
}

QString TFrmStraighten::ColumnName() const
{
    return edName->text().trimmed();
}

QString TFrmStraighten::VarName() const
{
    // Upper-cased, like the names Suggest makes.
    return edVarName->text().trimmed().toUpper();
}

QString TFrmStraighten::Unit() const
{
    return edUnit->text().trimmed();
}

void TFrmStraighten::Suggest()
{
    const bool x = TransformsX();
    const QString var = x ? m_source.XVar : m_source.YVar;
    const QString name = x ? m_source.XName : m_source.YName;
    // currentIndex is -1 on the first call, while the combo is still empty, which becomes 0, the
    // square.
    const int chosen = std::max(0, cbTransform->currentIndex());
    {
        // The labels carry the quantity's name, which changes with the axis, so the combo is
        // refilled. The blocker keeps currentIndexChanged from calling Suggest again.
        const QSignalBlocker block(cbTransform);
        cbTransform->clear();
        for (const TTransformText& t : kTransforms)
            cbTransform->addItem(QString::fromUtf8(t.shown).replace(QStringLiteral("%1"), name));
        cbTransform->addItem(tr("公式..."));
        cbTransform->setCurrentIndex(chosen);
    }
    // The formula choice keeps a typed formula and starts from the bare variable when empty. The
    // name gets a prime, e.g. "v" becomes "v'".
    if (chosen == tFormula) {
        if (edFormula->text().trimmed().isEmpty())
            edFormula->setText(var);
        edName->setText(name + QLatin1Char('\''));
    } else {
        // E.g. var "F1", name "Force" and tLn give formula "ln(F1)" and name "ln Force".
        edFormula->setText(QString::fromUtf8(kTransforms[chosen].formula).replace(QStringLiteral("%1"), var));
        edName->setText(QString::fromUtf8(kTransforms[chosen].shown).replace(QStringLiteral("%1"), name));
    }
    // A variable name of letters, digits and "_" that no column has yet.
    // "F1" squared is "F1_2", not "F12".
    const bool digitLast = !var.isEmpty() && var.back().isDigit();
    // E.g. var "F1" with tSquare gives "F1_2", "T" with tInverse gives "TINV", and an empty var
    // with tFormula gives "F". Characters other than letters, digits and "_" are dropped, and a
    // base that is empty or starts with a digit gets a "V" in front.
    QString base = var + (digitLast ? QStringLiteral("_") : QString()) +
                   QString::fromUtf8(chosen == tFormula ? "F" : kTransforms[chosen].suffix);
    base.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    if (base.isEmpty() || base.front().isDigit())
        base.prepend(QLatin1Char('V'));
    base = base.toUpper();
    QString unique = base;
    // If "TINV" is taken, "TINV_1", "TINV_2" and so on are tried, matching case-insensitively as
    // OkClick does.
    for (int n = 1; m_source.TakenVarNames.contains(unique, Qt::CaseInsensitive); ++n)
        unique = base + QLatin1Char('_') + QString::number(n);
    edVarName->setText(unique);
    WorkOutUnit();
}

void TFrmStraighten::FormulaEdited()
{
    // Typing moves the combo to the formula entry with signals blocked, so Suggest does not run
    // and the name and variable name stay as they were.
    if (cbTransform->currentIndex() != tFormula) {
        const QSignalBlocker block(cbTransform);
        cbTransform->setCurrentIndex(tFormula);
    }
    WorkOutUnit();
}

void TFrmStraighten::WorkOutUnit()
{
    std::string unit;
    // The unit is worked out from the formula and every column's unit. On success an empty unit is
    // described as a pure number. On failure the unit field is cleared for the user to fill in.
    if (FormulaUnit(Formula().toStdString(), m_source.Variables, unit)) {
        edUnit->setText(QString::fromStdString(unit));
        lblUnitNote->setText(unit.empty() ? tr("单位：由公式推得，为纯数。") : tr("单位：由公式推得。"));
    } else {
        edUnit->clear();
        lblUnitNote->setText(tr("单位无法由公式推得，请填写。"));
    }
}

void TFrmStraighten::OkClick()
{
    const TLanguageTexts& t = LangTexts();
    TFormula formula;
    std::string message;
    // The formula is compiled only to check it; the compiler's message is appended to the warning.
    if (Formula().isEmpty() || !formula.Compile(Formula().toStdString(), message)) {
        ShowWarning(t.UFuncEdit_FormulaError + QString::fromStdString(message));
        edFormula->setFocus();
        return;
    }
    if (VarName().isEmpty()) {
        ShowWarning(t.UDataSaveToColumn_Varname);
        edVarName->setFocus();
        return;
    }
    // A variable name that reads as a whole number is refused, e.g. "1E5", which upper-casing
    // turns into a valid exponent.
    bool number = false;
    VarName().toDouble(&number);
    if (number) {
        ShowWarning(t.UVarNameNotAllNumber);
        edVarName->setFocus();
        return;
    }
    // Repeats Suggest's case-insensitive test, for a name the user typed; the unit is not checked
    // and may be empty.
    if (m_source.TakenVarNames.contains(VarName(), Qt::CaseInsensitive)) {
        ShowWarning(t.UDataSaveToColumn_VarnameExist);
        edVarName->setFocus();
        return;
    }
    if (ColumnName().isEmpty()) {
        ShowWarning(t.UDataSaveToColumn_name);
        edName->setFocus();
        return;
    }
    accept();
}

} // namespace qlx
