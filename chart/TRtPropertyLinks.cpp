// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtPropertyLinks.h"

#include "chart/math/RtHelpers.h"

#include <QApplication>
#include <QWidget>

namespace qlx {

// The links object is a QObject child of the control, so Qt deletes it along with the control.
TRtPropertyLinks::TRtPropertyLinks(QObject* control, const char* linkedProperty)
    : QObject(control)
    , m_control(control)
    , m_linkedProperty(linkedProperty)
{ }

void TRtPropertyLinks::SetItems(const QStringList& items)
{
    m_items = items;
    // This only marks the links stale; resolution waits for the next ResolveLinks or WrittenItems
    // call.
    m_stale = true;
}

TRtPropertyLinks::TRtPropertyRec TRtPropertyLinks::Resolve(const QString& path) const
{
    TRtPropertyRec rec;
    const QStringList segments = path.split(QLatin1Char('.'));
    QObject* current = nullptr;
    // The first segment names a top-level widget; if several share that name, the last one listed
    // wins.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == segments.first())
            current = window;
    if (!current)
        return rec;
    QObject* instance = current;
    QObject* component = current;
    for (int k = 1; k < segments.size(); ++k) {
        const QString& name = segments[k];
        // Owned components are followed only while no property has been stepped into, so once a
        // QObject property is read, all later segments are looked up as properties.
        if (QObject* owned = FindOwnedComponent(component, name); owned && instance == component) {
            component = owned;
            instance = owned;
            continue;
        }
        const QMetaObject* meta = instance->metaObject();
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        if (index < 0)
            return TRtPropertyRec{};
        const QMetaProperty property = meta->property(index);
        // A QObject-valued property becomes the new instance; a null value ends resolution with an
        // empty record.
        if (property.metaType().flags() & QMetaType::PointerToQObject) {
            QObject* sub = property.read(instance).value<QObject*>();
            if (!sub)
                return TRtPropertyRec{};
            instance = sub;
            continue;
        }
        // A plain property anywhere but the last segment fails the whole path.
        if (k != segments.size() - 1)
            return TRtPropertyRec{};
        rec.Property = property;
        rec.Instance = instance;
        rec.LastComponent = component;
        // RemainingPath is what follows the longest run of owned components from the window; e.g.
        // if Win owns Chart but Chart owns no "Axis", "Win.Chart.Axis.Max" gives "Axis.Max".
        QObject* walk = current;
        int j = 1;
        for (; j < segments.size(); ++j) {
            QObject* owned = FindOwnedComponent(walk, segments[j]);
            if (!owned)
                break;
            walk = owned;
        }
        rec.RemainingPath = segments.mid(j).join(QLatin1Char('.'));
        return rec;
    }
    return TRtPropertyRec{};
}

void TRtPropertyLinks::ResolveLinks()
{
    if (!m_stale)
        return;
    m_stale = false;
    m_links.clear();
    if (m_items.isEmpty())
        return;
    // Unresolved items still get a record, which keeps m_links in step with m_items; the
    // destruction of a last component marks every link stale.
    for (const QString& item : m_items) {
        TRtPropertyRec rec = Resolve(item);
        if (rec.LastComponent)
            connect(rec.LastComponent, &QObject::destroyed, this, [this] { m_stale = true; });
        m_links.push_back(rec);
    }
    // Only the first link sets the control's own property, and enum, int and bool targets get its
    // value as int.
    const TRtPropertyRec& first = m_links.front();
    if (!first.Resolved() || !m_control)
        return;
    const QVariant value = first.Property.read(first.Instance);
    const QMetaObject* meta = m_control->metaObject();
    const int index = meta->indexOfProperty(m_linkedProperty.constData());
    if (index < 0)
        return;
    const QMetaProperty own = meta->property(index);
    QVariant converted = value;
    if (own.isEnumType() || own.metaType().id() == QMetaType::Int || own.metaType().id() == QMetaType::Bool)
        converted = QVariant(value.toInt());
    own.write(m_control, converted);
}

void TRtPropertyLinks::SetLinkedValue(int value)
{
    for (const TRtPropertyRec& rec : m_links)
        if (rec.Resolved()) {
            // Bool targets receive value != 0, so any nonzero int becomes true.
            if (rec.Property.metaType().id() == QMetaType::Bool)
                rec.Property.write(rec.Instance, QVariant(value != 0));
            else
                rec.Property.write(rec.Instance, QVariant(value));
        }
}

QStringList TRtPropertyLinks::WrittenItems()
{
    if (m_stale || m_links.size() != static_cast<size_t>(m_items.size()))
        ResolveLinks();
    QStringList written;
    // Records without a last component are skipped, so the list can be shorter than m_items.
    for (const TRtPropertyRec& rec : m_links)
        if (rec.LastComponent)
            written << ComponentPath(rec.LastComponent) + QLatin1Char('.') + rec.RemainingPath;
    return written;
}

} // namespace qlx
