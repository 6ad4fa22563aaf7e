// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the engine holds of a view window. The widget itself belongs to the panel it
// is docked in and may go first (a page or host window freed before its view); the
// handle then forwards nothing, and otherwise frees the widget with itself.

#include "TFGridViewForm.h"
#include "TFrm1DView.h"
#include "engine/views/IViewWindows.h"

#include <QPointer>

namespace qlx {

// The form a handle owns, and what every view window does with it.
template <class TForm, class TWindow>
class TViewFormHandle : public TWindow {
public:
    ~TViewFormHandle() override { delete m_form.data(); }
    TForm* Form() const { return m_form.data(); }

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

protected:
    TViewFormHandle()
        : m_form(new TForm)
    { }

    QPointer<TForm> m_form;
};

class TGridWindowHandle final : public TViewFormHandle<TFGridViewForm, IGridWindow> {
public:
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
    bool StartOverKeeping(const std::function<bool(const QString& varName)>& settled) override
    {
        return m_form && m_form->StartOverKeeping(settled);
    }
};

class TMeterWindowHandle final : public TViewFormHandle<TFrm1DView, IMeterWindow> {
public:
    TMeterWindowHandle() { m_form->SetOwnerHandle(this); }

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
};

} // namespace qlx
