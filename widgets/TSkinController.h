// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace qlx {

// Dresses the program's windows in one of the five skins. Each top-level window
// gets the skin's style sheet as it is first shown, unless its object name is in
// the excluded list (QLX's start window "fMain" keeps its own look).
class TSkinController : public QObject {
    Q_OBJECT
public:
    explicit TSkinController(QObject* parent = nullptr);
    ~TSkinController() override;

    // Loads AppDir + "skins/<name>.qss" for the index; false when the file is missing
    // (windows are then left as they are).
    bool SetSkin(int skinIndex);
    const QString& StyleSheet() const { return m_sheet; }
    void Exclude(const QString& objectName) { m_excluded.insert(objectName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_sheet;
    QSet<QString> m_excluded;
};

} // namespace qlx
