// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace qlx {

// A class name that no registered kind bears: "Class <name> not found".
class EClassNotFound : public std::runtime_error {
public:
    explicit EClassNotFound(const QString& className)
        : std::runtime_error(QStringLiteral("Class %1 not found").arg(className).toStdString())
        , m_className(className)
    { }
    const QString& ClassName() const { return m_className; }

private:
    QString m_className;
};

// Kinds registered by class name, found without regard to letter case and created
// through their factory, in registration order.
template <typename Base>
class TCalcClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>()>;

    // A name registered again replaces the earlier factory.
    void Register(const QString& name, Factory factory)
    {
        std::lock_guard guard(m_lock);
        const int i = indexOf(name);
        if (i >= 0)
            m_entries[i].second = std::move(factory);
        else
            m_entries.append({name, std::move(factory)});
    }
    void Unregister(const QString& name)
    {
        std::lock_guard guard(m_lock);
        const int i = indexOf(name);
        if (i >= 0)
            m_entries.removeAt(i);
    }
    // The registered spelling of the name, empty when none.
    QString CanonicalName(const QString& name) const
    {
        std::lock_guard guard(m_lock);
        const int i = indexOf(name);
        return i >= 0 ? m_entries[i].first : QString();
    }
    bool Contains(const QString& name) const { return !CanonicalName(name).isEmpty(); }
    QStringList Names() const
    {
        std::lock_guard guard(m_lock);
        QStringList names;
        for (const auto& entry : m_entries)
            names << entry.first;
        return names;
    }
    // Throws EClassNotFound for an unknown name. canonical receives the registered spelling.
    std::unique_ptr<Base> Create(const QString& name, QString* canonical = nullptr) const
    {
        Factory factory;
        {
            std::lock_guard guard(m_lock);
            const int i = indexOf(name);
            if (i < 0)
                throw EClassNotFound(name);
            factory = m_entries[i].second;
            if (canonical)
                *canonical = m_entries[i].first;
        }
        return factory();
    }

private:
    int indexOf(const QString& name) const
    {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    mutable std::mutex m_lock;
    QList<QPair<QString, Factory>> m_entries;
};

} // namespace qlx

namespace qlx {

// Tells the user which calculations of a workbook file were skipped because no kind
// bears their name (the rest of the file loads).
void ReportUnknownCalculators(const QStringList& classNames);

} // namespace qlx
