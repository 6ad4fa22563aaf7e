// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace qlx {

// The properties of other live objects an editing control keeps in step with
// its own value. Each item is a dotted path: a window's name, then names of
// components it owns, then a property and optionally sub-properties of
// object-valued properties ("Form1.Graph2D.DataColor",
// "Form1.Series1.LineStyle.Color").
class TRtPropertyLinks : public QObject {
    Q_OBJECT
public:
    struct TRtPropertyRec {
        QMetaProperty Property;
        QPointer<QObject> Instance;
        QString RemainingPath;
        QPointer<QObject> LastComponent;
        bool Resolved() const { return Instance && Property.isValid(); }
    };

    // control: the owning control; linkedProperty: the name of its own property
    // that the links follow ("PointSymbol", "PenStyle", "Value", "ActiveColor",
    // "Checked").
    TRtPropertyLinks(QObject* control, const char* linkedProperty);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    bool Stale() const { return m_stale; }
    void Invalidate() { m_stale = true; }
    // Resolves the paths when stale and copies the first link's value into the
    // control.
    void ResolveLinks();
    // Writes the value into every resolved link, as an ordinal.
    void SetLinkedValue(int value);
    const std::vector<TRtPropertyRec>& Links() const { return m_links; }
    // The items as the current paths of their last components.
    QStringList WrittenItems();

private:
    TRtPropertyRec Resolve(const QString& path) const;

    QObject* m_control;
    QByteArray m_linkedProperty;
    QStringList m_items;
    std::vector<TRtPropertyRec> m_links;
    bool m_stale = true;
};

} // namespace qlx
