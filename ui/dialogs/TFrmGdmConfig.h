// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TButtonClosedDialog.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;

namespace qlx {

class ISensorLibrary;
class TFilter;
class TGDMManager;
class TIniFile;

// The photogate wizard "光电门、滴定设置": in three pages, the kind of experiment and
// the measuring mode; the quantities and the shade; the parameters, a sampling trigger
// and a time synchronisation. It fills the photogate manager it is given; the offered
// texts and their calculator words come from "GDMWizard.INI" in the language folder.
class TFrmGdmConfig : public TButtonClosedDialog {
    Q_OBJECT

public:
    // Asks for the channels of gates A and B; false on Cancel.
    using TGateChooser = std::function<bool(int& gateA, int& gateB)>;

    TFrmGdmConfig(TGDMManager& manager, TFilter& filter, const ISensorLibrary& sensors, QWidget* parent = nullptr);
    ~TFrmGdmConfig() override;

    // The gate dialog by default.
    void SetGateChooser(TGateChooser chooser) { m_gateChooser = std::move(chooser); }

    // "下一步" of page 1 and page 2, "完成", "上一步" and "退出"; false when the wizard
    // stays where it is.
    bool NextFromTypes();
    bool NextFromQuantities();
    bool Finish();
    void Back();
    void Exit();

    int ExprType() const { return m_exprType; }
    int TestType() const { return m_testType; }
    int Page() const;

    QButtonGroup* ExprTypeGroup() const { return m_exprGroup; }
    QButtonGroup* TestTypeGroup() const { return m_testGroup; }
    QGroupBox* TestTypeBox() const { return m_rbTestType; }
    const QList<QCheckBox*>& QuantityBoxes() const { return m_quantityBoxes; }
    QGridLayout* QuantityLayout() const { return m_quantityLayout; }
    const QList<QRadioButton*>& ShadeButtons() const { return m_shadeButtons; }
    QCheckBox* TriggerBox() const { return m_cbGDMTrigger; }
    QComboBox* TriggerList() const { return m_cbTrigger; }
    QCheckBox* SyncBox() const { return m_cbAllSync; }
    QComboBox* SyncList() const { return m_cbSyncTime; }
    QWidget* ParamPanel() const { return m_pnlParam; }
    QTableWidget* ParamGrid() const { return m_sgParam; }
    QLabel* Picture() const { return m_image; }

    // Puts the stored value back into every value cell that is not a finite number.
    void RevertBadParams();

protected:
    void cancelRequested() override { Exit(); }

private:
    QWidget* BuildTypesPage();
    QWidget* BuildQuantitiesPage();
    QWidget* BuildParamsPage();
    void BuildQuantities();
    void QuantitiesChanged();
    void ShowParamPicture();
    QString SelectedShade() const;
    QString Trans(const QString& caption) const;

    TGDMManager& m_manager;
    TFilter& m_filter;
    const ISensorLibrary& m_sensors;
    std::unique_ptr<TIniFile> m_wizardIni;
    TGateChooser m_gateChooser;
    int m_exprType = 1;
    int m_testType = 1;
    bool m_gdmTriggerAtOpen = false;
    // The shade captions of each offered quantity.
    QList<QStringList> m_shadeLists;

    QStackedWidget* m_pages;
    QButtonGroup* m_exprGroup;
    QButtonGroup* m_testGroup;
    QGroupBox* m_rbTestType;
    QGroupBox* m_clTestValue;
    QGridLayout* m_quantityLayout;
    QList<QCheckBox*> m_quantityBoxes;
    QGroupBox* m_clBlockType;
    QVBoxLayout* m_shadeLayout;
    QButtonGroup* m_shadeGroup;
    QList<QRadioButton*> m_shadeButtons;
    QCheckBox* m_cbGDMTrigger;
    QComboBox* m_cbTrigger;
    QCheckBox* m_cbAllSync;
    QComboBox* m_cbSyncTime;
    QWidget* m_pnlParam;
    QTableWidget* m_sgParam;
    QLabel* m_image;
    QMetaObject::Connection m_focusWatch;
};

// The wizard offers at most this many quantities for a type, and this many block
// shapes for a quantity, whatever "Count" its definitions file holds (the shipped
// files hold up to 12 and 7).
inline constexpr int kMaxWizardQuantities = 32;
inline constexpr int kMaxWizardShades = 32;

// The wizard's definitions file in a language folder, found without regard to case.
QString GdmWizardIniPath(const QString& languageDir);
// The picture of a parameter: AppDir + "ParamImage/" + id + ".bmp".
QString ParamImagePath(int id);

} // namespace qlx
