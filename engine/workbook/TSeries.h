// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TBaseSerie.h"
#include "engine/core/uAppXML.h"

#include <QString>

#include <memory>
#include <vector>

namespace qlx {

class TColumnManager;

// The series of one view ("Series" element); the kind of series follows the view's Type.
class TSeries : public IXmlStorable {
public:
    explicit TSeries(TColumnManager& columns)
        : m_columns(columns)
    { }

    // The owning view's Type, upper-cased on each load and save.
    QString ViewType;

    const std::vector<std::unique_ptr<TBaseSerie>>& Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }
    TBaseSerie* At(int i) const;

    TBaseSerie* Append(std::unique_ptr<TBaseSerie> serie);
    // Frees the series and takes it out of the list.
    void Remove(TBaseSerie* serie);
    // Puts the series at `position` of the list (clamped), the others keeping their order.
    void MoveTo(TBaseSerie* serie, int position);
    TBaseSerie* FindByIndex(std::int32_t index) const;
    TBaseSerie* FindByName(const QString& name) const;

    // A new, empty series of the kind a view Type calls for; null for kinds without
    // series ("3D" and unknown kinds).
    static std::unique_ptr<TBaseSerie> CreateForViewType(const QString& viewType, TColumnManager& columns);

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    // Creates, loads, appends and binds a series for every child element.
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    TColumnManager& m_columns;
    std::vector<std::unique_ptr<TBaseSerie>> m_items;
};

} // namespace qlx
