// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/uAppXML.h"

#include <QString>

#include <cstdint>

namespace qlx {

class TColumnManager;
class TViewForm;

// A series of a view: which columns it shows, and how far it has read them.
// Readers are made by Bind and released by Unbind, Reset and destruction.
//
// Threads: a series is used under its view's lock (TView::Lock), from the main
// thread and, during replay, from the view thread.
class TBaseSerie : public IXmlStorable {
public:
    explicit TBaseSerie(TColumnManager& columns)
        : m_columns(columns)
    { }
    ~TBaseSerie() override = default;
    TBaseSerie(const TBaseSerie&) = delete;
    TBaseSerie& operator=(const TBaseSerie&) = delete;

    std::int32_t Index = 0;
    QString Name;
    QString Description;

    static QString ElementName() { return QStringLiteral("Serie"); }
    TColumnManager& Columns() const { return m_columns; }

    // Unbind, then Bind: the reader starts again from the first row.
    virtual void Reset()
    {
        Unbind();
        Bind();
    }
    // Makes the reader over the series' keys; true when its columns exist.
    virtual bool Bind() = 0;
    virtual void Unbind() = 0;
    // Reads the rows added since the last fetch and hands them to the window.
    // Without a window nothing is read, so a window made later gets every row.
    virtual void FetchData(TViewForm* window) = 0;
    // The next fetch delivers every row again.
    virtual void Rewind() = 0;
    // A template holds no copies of data: false when the series shows a TEMP column.
    virtual bool KeepInTemplate() const { return true; }

protected:
    // True when `key` (with or without its prefix) names a TEMP column. Grid keys are
    // lower-cased before their prefix is read, as their merger does.
    bool IsTempKey(const QString& key, bool lowerFirst = false) const;

    TColumnManager& m_columns;
};

} // namespace qlx
