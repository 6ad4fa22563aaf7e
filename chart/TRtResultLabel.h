// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtLabel.h"

#include <QPointer>
#include <QStringList>

namespace qlx {

class TRtResultLabel;

// A series whose computed results labels can show: it keeps its Results text and
// the labels bound to it, refreshes them after each computation and detaches
// them when it goes.
class IRtResultSource {
public:
    virtual ~IRtResultSource() = default;
    virtual QObject* ResultObject() = 0;
    virtual QStringList ResultLines() const = 0;
    virtual void AttachResultLabel(TRtResultLabel* label) = 0;
    virtual void DetachResultLabel(TRtResultLabel* label) = 0;
};

// Shows one value of a calculated series' results: the key ResultName in the
// section named after the series.
class TRtResultLabel : public TRtLabel {
    Q_OBJECT
    Q_PROPERTY(QObject* Source READ SourceObject WRITE SetSourceObject)
    Q_PROPERTY(QString ResultName READ ResultName WRITE SetResultName)
    Q_PROPERTY(int Digits READ Digits WRITE SetDigits)
public:
    explicit TRtResultLabel(QWidget* parent = nullptr);
    ~TRtResultLabel() override;

    IRtResultSource* Source() const;
    QObject* SourceObject() const { return m_sourceObject.data(); }
    // Leaves the old series' labels, joins the new one's and shows its value.
    void SetResultSource(IRtResultSource* source);
    void SetSourceObject(QObject* source);
    QString ResultName() const { return m_resultName; }
    void SetResultName(const QString& name);
    int Digits() const { return m_digits; }
    void SetDigits(int digits);

    void UpdateResultCaption();

private:
    QPointer<QObject> m_sourceObject;
    IRtResultSource* m_source = nullptr;
    QString m_resultName;
    int m_digits = 0;
};

} // namespace qlx
