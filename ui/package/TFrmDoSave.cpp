// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmDoSave.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "TGuideConverter.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "widgets/uFileFolders.h"
#include "widgets/uSeams.h"

namespace qlx {

// The dialog owns every widget created here as their parent; the name field starts with a default
// text and holds at most 50 characters.
TFrmDoSave::TFrmDoSave(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDoSave"));
    setWindowTitle(tr("保存实验"));
    edtName = new QLineEdit(tr("实验一"), this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(50);
    EdtHelp = new QLineEdit(this);
    EdtHelp->setObjectName(QStringLiteral("EdtHelp"));
    EdtHelp->setReadOnly(true);
    btnOpen = new QPushButton(tr("浏览..."), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    RzCheckBox1 = new QCheckBox(tr("保存为实验模板（只保存实验设置，不保存实验数据。）"), this);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzBitBtn1 = new QPushButton(tr("确定"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setDefault(true);
    RzBitBtn2 = new QPushButton(tr("取消"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("实验名称"), this), 0, 0);
    grid->addWidget(edtName, 0, 1, 1, 2);
    grid->addWidget(RzCheckBox1, 1, 0, 1, 3);
    grid->addWidget(new QLabel(tr("实验指导"), this), 2, 0);
    grid->addWidget(EdtHelp, 2, 1);
    grid->addWidget(btnOpen, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    grid->addLayout(buttons, 3, 0, 1, 3);
    setMinimumWidth(420);

    // The check box starts unchecked and toggled only fires on a change, so the guide field and
    // its button are disabled directly to match.
    templateToggled(false);
    connect(RzCheckBox1, &QCheckBox::toggled, this, &TFrmDoSave::templateToggled);
    // Wraps a member slot in a lambda that catches and drops any exception it throws, so none
    // leaves the button's clicked signal.
    const auto guardedSlot = [this](void (TFrmDoSave::*slot)()) {
        return [this, slot] {
            try {
                (this->*slot)();
            } catch (...) { }
        };
    };
    connect(btnOpen, &QPushButton::clicked, this, guardedSlot(&TFrmDoSave::openClicked));
    connect(RzBitBtn1, &QPushButton::clicked, this, guardedSlot(&TFrmDoSave::okClicked));
    connect(RzBitBtn2, &QPushButton::clicked, this, guardedSlot(&TFrmDoSave::cancelClicked));
}

void TFrmDoSave::SetExperimentName(const QString& name)
{
    // A longer name is cut rather than refused: a 60-character name keeps its first 50, the
    // field's maximum.
    edtName->setText(name.left(edtName->maxLength()));
}

QString TFrmDoSave::ExperimentName() const
{
    return edtName->text().trimmed();
}
bool TFrmDoSave::IsTemplate() const
{
    return RzCheckBox1->isChecked();
}

// A guide is attached to templates only.
void TFrmDoSave::templateToggled(bool on)
{
    EdtHelp->setEnabled(on);
    btnOpen->setEnabled(on);
}

void TFrmDoSave::forgetGuide()
{
    // The folder is deleted only when it came from a conversion in this dialog; all guide results
    // are then reset, so GuideConverted reads false until the next conversion.
    if (m_converted && !m_guideFolder.isEmpty())
        DeleteFolder(m_guideFolder);
    m_converted = false;
    m_guideFolder.clear();
    m_guideFiles.clear();
}

void TFrmDoSave::openClicked()
{
    // Returns at once while the button is disabled, that is, while the save is not a template.
    if (!btnOpen->isEnabled())
        return;
    forgetGuide();
    // When the experiment already has a guide (SetHasGuide), the person must confirm its
    // replacement before a document is chosen.
    if (m_hasGuide && !AskConfirm(LangTexts().UHelpReplace))
        return;
    const QString path =
        ChooseOpenFile(this, TFileKind::Document, QString(), tr("Microsoft Word File(*.Doc *.doc *.DOC)"));
    // A cancelled file chooser returns an empty path and keeps the earlier text.
    if (!path.isEmpty())
        EdtHelp->setText(path);
}

void TFrmDoSave::okClicked()
{
    if (ExperimentName().isEmpty()) {
        ShowWarning(LangTexts().UInputExpName);
        return;
    }
    // The package is named after the experiment, in the folder packages last went to.
    QString file = ChooseSaveFile(this, TFileKind::Experiment, windowTitle(),
                                  SafeFileName(ExperimentName()) + QStringLiteral(".vkp"), tr("实验文件(*.vkp)"));
    // Cancelling the file chooser cancels the whole dialog, and PackageFile then reads empty.
    if (file.isEmpty()) {
        m_packageFile.clear();
        reject();
        return;
    }
    // A name without a suffix gets the package one: "lab" becomes "lab.vkp", while "lab.txt" is
    // kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".vkp");
    m_packageFile = file;
    // Lets the closed file chooser repaint before a possibly long conversion, without handling
    // clicks meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The recent list gains the file once the package is written (the caller's part).
    // Without a converter the dialog stays open, as it is.
    if (RzCheckBox1->isChecked() && !EdtHelp->text().isEmpty() && !convertGuide())
        return;
    accept();
}

void TFrmDoSave::cancelClicked()
{
    // Cleared so that a caller reading PackageFile after a cancel sees empty; a guide converted
    // earlier in this dialog is deleted.
    m_packageFile.clear();
    forgetGuide();
    reject();
}

bool TFrmDoSave::convertGuide()
{
    // Both buttons are disabled and the pending repaint runs, so they show disabled while Convert
    // blocks the event loop.
    RzBitBtn1->setEnabled(false);
    RzBitBtn2->setEnabled(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const TGuideConverter::TResult result = TGuideConverter().Convert(EdtHelp->text());
    RzBitBtn1->setEnabled(true);
    RzBitBtn2->setEnabled(true);
    // A failed conversion only warns and still lets the save go on without a guide; only a missing
    // converter returns false and keeps the dialog open.
    switch (result.Status) {
    case TGuideConverter::TStatus::Converted:
        m_converted = true;
        m_guideFolder = result.Folder;
        m_guideFiles = result.Files;
        break;
    case TGuideConverter::TStatus::NotInstalled:
        ShowError(LangTexts().UWordNotInstalled);
        return false;
    case TGuideConverter::TStatus::Failed:
        ShowWarning(LangTexts().UWordTransError);
        break;
    }
    return true;
}

} // namespace qlx
