#pragma once

// What the engine holds of a view window. The widget itself belongs to the panel it
// is docked in and may go first (a page or host window freed before its view); the
// handle then forwards nothing, and otherwise frees the widget with itself.

#include "IViewWindows.h"
#include "TFGridViewForm.h"
#include "TFrm1DView.h"

#include <QPointer>

namespace qlx {

class TGridWindowHandle final : public IGridWindow {
public:
    TGridWindowHandle() : m_form(new TFGridViewForm) {}
    ~TGridWindowHandle() override { delete m_form.data(); }
    TFGridViewForm* Form() const { return m_form.data(); }

    void Dock(QObject* parent) override
    {
        if (m_form)
            m_form->Dock(parent);
    }
    void SetView(TView* view, TWorkBook* workbook) override
    {
        if (m_form)
            m_form->SetView(view, workbook);
    }
    int AddColumns(TGridSerie& serie) override { return m_form ? m_form->AddColumns(serie) : 0; }
    void AppendData(const TMDRealArray& rows) override
    {
        if (m_form)
            m_form->AppendData(rows);
    }
    void ClearGrid() override
    {
        if (m_form)
            m_form->ClearGrid();
    }

private:
    QPointer<TFGridViewForm> m_form;
};

class TMeterWindowHandle final : public IMeterWindow {
public:
    TMeterWindowHandle() : m_form(new TFrm1DView) { m_form->SetOwnerHandle(this); }
    ~TMeterWindowHandle() override { delete m_form.data(); }
    TFrm1DView* Form() const { return m_form.data(); }

    void Dock(QObject* parent) override
    {
        if (m_form)
            m_form->Dock(parent);
    }
    void SetView(TView* view, TWorkBook* workbook) override
    {
        if (m_form)
            m_form->SetView(view, workbook);
    }
    void SetViewKind(const QString& kind) override
    {
        if (m_form)
            m_form->SetViewKind(kind);
    }
    void SetEditable(bool editable) override
    {
        if (m_form)
            m_form->SetEditable(editable);
    }
    void ShowLine(const T1DSerie& serie) override
    {
        if (m_form)
            m_form->ShowLine(serie);
    }
    void ResetData() override
    {
        if (m_form)
            m_form->ResetData();
    }

private:
    QPointer<TFrm1DView> m_form;
};

} // namespace qlx
