// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The side panel of a chart frame: the tree of its series and the lines derived
// from them, the style editors bound to the selected series, its data table, the
// fits with their parameters and the menu of derived lines. Main thread only.

#include "chart/TRt2DGraph.h"
#include "chartview/frame/TSerieManager.h"
#include "engine/views/TLineInfo.h"
#include "uControllerFits.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qlx {

class TCurveFit;
class TFrame2DChart;
class TRt2DGraph;
class TRtCheckBox;
class TRtColorPickCombo;
class TRtLineStylesCombo;
class TRtPointSymbolsCombo;
class TRtSpinIntegerEdit;
class TSeriesTableModel;

class TFrm2DChartController : public QWidget {
    Q_OBJECT
public:
    explicit TFrm2DChartController(TFrame2DChart* frame, QWidget* parent = nullptr);
    ~TFrm2DChartController() override;

    // ---- what the chart frame calls
    void SetGraph(TRt2DGraph* graph) { m_graph = graph; }
    void RefreshTree(TRt2DGraph* graph);
    void BuildTree();
    void ReselectNode();
    void SetDataTableAllowed(bool allowed) { m_dataTableAllowed = allowed; }
    void SetEditable(bool editable);
    void AddGridRow(int slot, double x, double y);
    void UpdateIntegral();
    bool IntegralShown() const { return m_integralShown; }
    // The designed 222 pixels, or more where the texts of the chosen language need
    // it with every tab shown.
    int PreferredWidth() const { return m_preferredWidth; }
    void RemoveIntegral();

    // The view's stored series follow style and name edits through this; by default
    // the frame's own write-back.
    std::function<void(const TLineInfo&)> OnStyleChanged;

    // ---- the actions of the menu (also what tests drive)
    void FitByKind(int kind, int order);
    void FitAction(int kind);
    // The fit of a model the user writes, on the selected range of the line (or
    // all of it), through the model dialog.
    void FitUserModelAction();
    // The fit in `slot` was made again over a new range on the chart.
    void FitRangeChanged(int slot);
    // Draws the chosen fit on, dashed, beyond the range it was fitted on (or not).
    void ExtendFit(bool extended);
    // The chosen line straightened: a new calculated column from a transform of
    // its x or y (the dialog's), drawn against the other with its straight-line
    // fit. The new line's slot, -1 when nothing was made.
    int Straighten();
    // A model line moved by hand over the chosen line (the dialog's sliders and
    // boxes), redrawn at every change; kept on OK. Its slot, -1 when none was kept.
    int ManualModel();
    // Shows the chosen fit's residuals under the chart (or hides them).
    void ShowResiduals(bool shown);
    void AddIntegral();
    void DifferentialLine();
    void Derivative();
    void Difference();
    void Fft();
    void OverlayCopy();
    void CleanData();
    void RemoveLine();
    void Smooth();
    void Blink();
    void ExportGridText();
    void SaveToColumn();
    void AddRow();
    void InsertRow();
    void DeleteRow();
    void MenuPopup();

    // ---- parts
    QTreeWidget* Tree() const { return tvLines; }
    QTreeWidgetItem* SelectedNode() const;
    void SelectSlot(int slot);
    int SelectedSlot() const { return m_selectedSlot; }
    // The tree's copy of the record of a node.
    TSerieSetting NodeSetting(QTreeWidgetItem* node) const;
    QMenu* Menu() const { return pmLineTree; }
    QAction* Action(const QString& name) const;
    QTabWidget* Pages() const { return pgc1; }
    TSeriesTableModel* TableModel() const { return m_table; }
    QTableView* Grid() const { return dataGrid; }
    QLineEdit* NameEdit() const { return Edit1; }
    TRtColorPickCombo* LineColorEdit() const { return cbLineColor; }
    QLabel* FormulaLabel() const { return lblFormula; }
    QLabel* ValueLabel(int i) const { return m_values[i]; }
    QLabel* NameLabel(int i) const { return m_names[i]; }
    QLabel* QualityValue(int i) const { return m_quality[i]; }
    int IntegralFirst() const { return m_integralFirst; }
    int IntegralLast() const { return m_integralLast; }
    void ShowFitParameters(const TSerieSetting& record);

    static int FindSegmentIndex(const TRtCustomRealVector& x, double value);
    static int DecimalsOfFormat(const QString& format);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitToTexts();
    void PlaceSplitter();
    void BuildForm();
    void BuildMenu();
    QAction* AddAction(const QString& name, const QString& caption, void (TFrm2DChartController::*slot)());
    void ClearTree();
    QTreeWidgetItem* AddNode(int slot, QTreeWidgetItem* parent);
    void NodeChanged(QTreeWidgetItem* node);
    void NodeClicked();
    void BindStyleEditors(TRtSeries* series);
    void StyleEdited(int which);
    void NameEdited();
    void FillGrid();
    void UpdateRowButtons();
    void PublishStyle(const TSerieSetting& record);
    TSerieManager* Manager() const;
    bool SelectionShown() const;
    void SelectionValues(double& from, double& to) const;
    void AddSiblingNode(int slot);

    QPointer<TFrame2DChart> m_frame;
    QPointer<TRt2DGraph> m_graph;
    QTreeWidget* tvLines = nullptr;
    QMenu* pmLineTree = nullptr;
    QHash<QString, QAction*> m_actions;
    QAction* NFit = nullptr;
    QAction* NControl = nullptr;
    QToolButton* btnSmooth = nullptr;
    QTabWidget* pgc1 = nullptr;
    QWidget* ts1 = nullptr;
    QWidget* ts2 = nullptr;
    QWidget* ts3 = nullptr;
    QWidget* pnltop = nullptr;
    QWidget* pnlbtm = nullptr;
    QToolButton* btnUP = nullptr;
    QToolButton* btnDown = nullptr;
    TRtCheckBox* chkLineVisible = nullptr;
    TRtColorPickCombo* cbLineColor = nullptr;
    TRtLineStylesCombo* cbLineStyle = nullptr;
    TRtSpinIntegerEdit* edtLineSize = nullptr;
    TRtCheckBox* chkPointVisible = nullptr;
    TRtColorPickCombo* cbPointColor = nullptr;
    TRtSpinIntegerEdit* edtPointSize = nullptr;
    TRtPointSymbolsCombo* cbPointStyle = nullptr;
    QLineEdit* Edit1 = nullptr;
    QTableView* dataGrid = nullptr;
    TSeriesTableModel* m_table = nullptr;
    QHash<QString, QToolButton*> m_rowButtons;
    QLabel* lblFormula = nullptr;
    QLabel* m_values[8] = {};
    QLabel* m_names[8] = {};
    QLabel* m_qualityNames[2] = {};
    QLabel* m_quality[2] = {};

    QHash<QTreeWidgetItem*, TSerieSetting> m_nodeData;
    std::unique_ptr<TCurveFit> CF1;
    int m_selectedSlot = -1;
    QPointer<TRtSeries> m_fitSeries;
    QTreeWidgetItem* m_fitNode = nullptr;
    bool m_dataTableAllowed = true;
    bool m_editable = false;
    bool m_integralShown = false;
    int m_preferredWidth = 222;
    int m_bottomHeight = 245;
    bool m_fittedWhenShown = false;
    bool m_binding = false;
    int m_integralFirst = 0;
    int m_integralLast = 0;
};

} // namespace qlx
