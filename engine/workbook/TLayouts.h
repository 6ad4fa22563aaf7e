// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TLayout.h"
#include "engine/core/uAppXML.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qlx {

class ILayoutForm;
class TViewForm;

// The layouts of a workbook ("Layouts" section). Pages and panels are built by the
// layout form, when there is one.
class TLayouts : public IXmlStorable {
public:
    explicit TLayouts(ILayoutForm* form);

    ILayoutForm* LayoutForm() const { return m_form; }

    const std::vector<std::unique_ptr<TLayout>>& Items() const { return m_layouts; }
    int Count() const { return static_cast<int>(m_layouts.size()); }

    // Appends the layout; the layout form builds its page.
    TLayout* Add(std::unique_ptr<TLayout> layout);
    // The layout form creates the panel, then the record joins the layout.
    TLayoutPanelInfo* AddPanel(TLayout& layout, std::unique_ptr<TLayoutPanelInfo> panel);
    // Builds every page and, on "NORMAL" pages, their panels in stacking order.
    void BuildPages();
    // Takes the layout out of the list and frees it.
    void Remove(TLayout* layout);

    TLayout* FindByIndex(int index) const;
    TLayout* FindByName(const QString& name) const;
    TLayout* FindLayoutOfPanel(int panelIndex) const;
    TLayoutPanelInfo* FindPanel(int panelIndex) const;
    bool HasCapturePanel() const;
    // Largest Index + 1 (0 without layouts); smallest Index (0 without layouts).
    int NextIndex() const;
    int FirstIndex() const;
    // Every panel's Name, layout by layout.
    QStringList PanelNames() const;

    void PlaceView(TViewForm& window, int layoutIndex, const QString& position);
    bool RemoveLayoutPage(const QString& name);

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    ILayoutForm* m_form;
    std::vector<std::unique_ptr<TLayout>> m_layouts;
};

} // namespace qlx
