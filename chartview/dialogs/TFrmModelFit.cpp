// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmModelFit.h"

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uStrictNumber.h"
#include "uChartDialogLook.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <cmath>

namespace qlx {

namespace {

// Column indexes of tblParams, in the order of the four header labels: the coefficient's name, its
// editable start value, then the fitted value and its standard uncertainty, which are only written
// by Fit.
enum Column { cName, cStart, cValue, cUncertainty };

// Six significant digits in 'g' form, e.g. 0.000123456789 gives "0.000123457" and 1234567 gives
// "1.23457e+06". NaN or infinity gives an empty string, so an undefined value leaves its cell
// blank.
QString Number(double v)
{
    return std::isfinite(v) ? QString::number(v, 'g', 6) : QString();
}

} // namespace

TFrmModelFit::TFrmModelFit(std::vector<double> x, std::vector<double> y, QWidget* parent)
    : QDialog(parent)
    , m_x(std::move(x))
    , m_y(std::move(y))
{
    setObjectName(QStringLiteral("FrmModelFit"));
    setWindowTitle(tr("自定义模型拟合"));
    ApplyChartDialogLook(*this);
    resize(560, 460);

    edModel = new QLineEdit(this);
    edModel->setObjectName(QStringLiteral("edModel"));
    edModel->setPlaceholderText(QStringLiteral("A*sin(B*x + C) + D"));
    // No rows yet: CompileModel makes one row per coefficient of the compiled model.
    tblParams = new QTableWidget(0, 4, this);
    // Arrows move between cells, Tab on to the next control.
    tblParams->setTabKeyNavigation(false);
    tblParams->setObjectName(QStringLiteral("tblParams"));
    tblParams->setHorizontalHeaderLabels({tr("系数"), tr("初值"), tr("拟合值"), tr("标准不确定度")});
    tblParams->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tblParams->verticalHeader()->hide();
    btnGuess = new QPushButton(tr("估计初值"), this);
    btnGuess->setObjectName(QStringLiteral("btnGuess"));
    btnFit = new QPushButton(tr("拟合"), this);
    btnFit->setObjectName(QStringLiteral("btnFit"));
    btnCopy = new QPushButton(tr("复制结果"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    memResult = new QPlainTextEdit(this);
    memResult->setObjectName(QStringLiteral("memResult"));
    memResult->setReadOnly(true);
    // Only shown: Tab goes on to the buttons rather than into the text.
    memResult->setTabChangesFocus(true);
    memResult->setAccessibleName(tr("拟合结果"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    btnOk = new QPushButton(tr("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(tr("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* grid = new QGridLayout(this);
    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(new QLabel(tr("模型 y ="), this));
    modelRow->addWidget(edModel, 1);
    grid->addLayout(modelRow, 0, 0, 1, 3);
    auto* hint = new QLabel(tr("用 x 和任意系数名书写，函数同公式列，例如 A*exp(-k*x) + C"), this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 1, 0, 1, 3);
    grid->addWidget(tblParams, 2, 0, 1, 3);
    grid->addWidget(btnGuess, 3, 0);
    grid->addWidget(btnFit, 3, 1);
    grid->addWidget(btnCopy, 3, 2);
    grid->addWidget(memResult, 4, 0, 1, 3);
    grid->addWidget(lblStatus, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 6, 0, 1, 3);

    // OK and Copy stay off until a Fit converges, and ClearResult turns them off again.
    btnOk->setEnabled(false);
    btnCopy->setEnabled(false);
    btnFit->setDefault(true);
    // The model is compiled again only if nothing is compiled yet or the text differs from what
    // m_model last compiled. Leaving the field unchanged therefore keeps the start values the user
    // typed, instead of replacing them with fresh guesses.
    connect(edModel, &QLineEdit::editingFinished, this, [this] {
        if (!m_compiled || edModel->text() != QString::fromStdString(m_model.Text()))
            CompileModel();
    });
    connect(btnGuess, &QPushButton::clicked, this, &TFrmModelFit::GuessStarts);
    // A changed model text is compiled before fitting. A failed compile has already shown its
    // reason and emptied the table, so the fit is skipped.
    connect(btnFit, &QPushButton::clicked, this, [this] {
        if (!m_compiled || edModel->text() != QString::fromStdString(m_model.Text()))
            if (!CompileModel())
                return;
        Fit();
    });
    connect(btnCopy, &QPushButton::clicked, this, &TFrmModelFit::CopyResults);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Typing a new start value makes a shown result stale. The table writes in CompileModel,
    // GuessStarts and Fit happen under a QSignalBlocker, so they never reach this handler.
    connect(tblParams, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == cStart)
            ClearResult();
    });
}

// Uses the text m_model compiled, not the edit box, and strips a leading "y =" or "Y=". The
// lookahead keeps "y == …" whole. E.g. " y = A*x + B" gives "A*x + B", and ResultText adds "y = "
// back.
QString TFrmModelFit::ModelText() const
{
    QString text = QString::fromStdString(m_model.Text()).trimmed();
    static const QRegularExpression leftSide(QStringLiteral("^[yY]\\s*=(?!=)\\s*"));
    return text.remove(leftSide);
}

void TFrmModelFit::ShowStatus(const QString& text)
{
    lblStatus->setText(text);
}

void TFrmModelFit::ClearResult()
{
    m_hasResult = false;
    btnOk->setEnabled(false);
    btnCopy->setEnabled(false);
    memResult->clear();
}

bool TFrmModelFit::CompileModel()
{
    ClearResult();
    std::string message;
    m_compiled = m_model.Compile(edModel->text().toStdString(), message);
    if (!m_compiled) {
        // With no rows left, Fit and GuessStarts find no coefficients from an older model, and the
        // false m_compiled keeps them from running.
        tblParams->setRowCount(0);
        ShowStatus(LangTexts().UModelFit_BadModel.arg(QString::fromStdString(message)));
        return false;
    }
    ShowStatus(QString());
    // Rows are rebuilt without firing itemChanged, so filling the start column does not call
    // ClearResult once per cell.
    const QSignalBlocker quiet(tblParams);
    const auto& names = m_model.ParameterNames();
    tblParams->setRowCount(int(names.size()));
    for (int i = 0; i < int(names.size()); ++i) {
        auto* name = new QTableWidgetItem(QString::fromStdString(names[std::size_t(i)]));
        name->setFlags(Qt::ItemIsEnabled);
        tblParams->setItem(i, cName, name);
        tblParams->setItem(i, cStart, new QTableWidgetItem(QStringLiteral("1")));
        for (const int c : {cValue, cUncertainty}) {
            auto* out = new QTableWidgetItem;
            // Fitted cells can be selected and copied but not edited, so the user cannot type over
            // a result.
            out->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            tblParams->setItem(i, c, out);
        }
    }
    GuessStarts();
    return true;
}

void TFrmModelFit::GuessStarts()
{
    if (!m_compiled)
        return;
    // Each start begins at 1.0 and is handed with the data to GuessStartValues. Whatever the
    // vector holds afterwards is written to the table in row order.
    std::vector<double> starts(std::size_t(m_model.ParameterCount()), 1.0);
    GuessStartValues(m_model, m_x, m_y, starts);
    const QSignalBlocker quiet(tblParams);
    for (int i = 0; i < int(starts.size()); ++i)
        tblParams->item(i, cStart)->setText(Number(starts[std::size_t(i)]));
    // New start values make any earlier result stale.
    ClearResult();
}

bool TFrmModelFit::Fit()
{
    // The result is cleared first, so every early return below leaves OK and Copy disabled.
    ClearResult();
    if (!m_compiled)
        return false;
    std::vector<double> starts;
    for (int i = 0; i < tblParams->rowCount(); ++i) {
        // Every start must parse as a strict number. The first unreadable one names its
        // coefficient in the status and stops before any fitting.
        const auto v = ParseStrictNumber(tblParams->item(i, cStart)->text());
        if (!v) {
            ShowStatus(LangTexts().UModelFit_BadStart.arg(tblParams->item(i, cName)->text()));
            return false;
        }
        starts.push_back(*v);
    }
    TFitResult result;
    // The starts are passed in row order, the order the rows were built from ParameterNames.
    const TModelFitStatus status = FitUserModel(m_model, m_x, m_y, starts, result);
    {
        const QSignalBlocker quiet(tblParams);
        // The old fitted values are emptied before the status is checked, so a failed fit shows
        // none from an earlier run.
        for (int i = 0; i < tblParams->rowCount(); ++i) {
            tblParams->item(i, cValue)->setText(QString());
            tblParams->item(i, cUncertainty)->setText(QString());
        }
    }
    // Each failing status shows its message and returns false without storing the result; only
    // Converged goes on.
    switch (status) {
    case TModelFitStatus::NotConverged:
        ShowStatus(LangTexts().UModelFit_NotConverged.arg(result.iterations));
        return false;
    case TModelFitStatus::Undefined:
        ShowStatus(LangTexts().UModelFit_Undefined);
        return false;
    case TModelFitStatus::TooFewPoints:
        ShowStatus(LangTexts().UModelFit_TooFewPoints);
        return false;
    case TModelFitStatus::Converged:
        break;
    }
    // Kept for Result() and ResultText(), and marked valid for HasResult().
    m_result = result;
    m_hasResult = true;
    {
        const QSignalBlocker quiet(tblParams);
        for (int i = 0; i < tblParams->rowCount(); ++i) {
            // Row i gets entry i of the values and of the uncertainties.
            tblParams->item(i, cValue)->setText(Number(result.values[std::size_t(i)]));
            tblParams->item(i, cUncertainty)->setText(Number(result.uncertainties[std::size_t(i)]));
        }
    }
    memResult->setPlainText(ResultText());
    ShowStatus(LangTexts().UModelFit_Converged.arg(result.iterations));
    btnOk->setEnabled(true);
    btnCopy->setEnabled(true);
    return true;
}

QString TFrmModelFit::ResultText() const
{
    // Empty until a fit converges, and again after anything calls ClearResult.
    if (!m_hasResult)
        return QString();
    const QString model = QStringLiteral("y = ") + ModelText();
    return QString::fromStdString(FitResultText(m_result, model.toStdString()));
}

void TFrmModelFit::CopyResults()
{
    // Copies the same text memResult shows; nothing happens without a result.
    if (m_hasResult)
        QApplication::clipboard()->setText(ResultText());
}

} // namespace qlx
