// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPalette>
#include <QSet>
#include <QString>

#include "engine/core/uThemes.h"

class QWidget;

namespace qlx {

// Dresses the program's windows in one of the five skins and one of the colour
// themes. Each top-level window gets the skin's style sheet as it is first shown,
// unless its object name is in the excluded list (QLX's start window "fMain" keeps
// its own look). The light theme is the skins' look; the dark and the high-contrast
// themes put their palette on the whole program, the excluded windows included,
// and take the skin's sheet off.
class TSkinController : public QObject {
    Q_OBJECT
public:
    explicit TSkinController(QObject* parent = nullptr);
    ~TSkinController() override;

    // Loads AppDir + "skins/<name>.qss" for the index; false when the file is missing
    // (windows are then left as they are).
    bool SetSkin(int skinIndex);
    // The sheet windows wear: the skin's in the light theme, else none.
    const QString& StyleSheet() const { return m_sheet; }
    void Exclude(const QString& objectName) { m_excluded.insert(objectName); }

    // Puts the theme on every window at once, those on screen included.
    void SetTheme(TTheme theme);
    TTheme Theme() const { return m_theme; }
    // The theme the program's windows show now (light while no controller set one).
    static TTheme ShownTheme();

    // The palette of a theme; the light theme's is `light`, the palette the program
    // had before any theme.
    static QPalette ThemePalette(TTheme theme, const QPalette& light);

Q_SIGNALS:
    // After the theme changed, for what draws itself in the theme's colours.
    void ThemeShown(qlx::TTheme theme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dress();

    QString m_skinSheet;
    QString m_sheet;
    QSet<QString> m_excluded;
    TTheme m_theme = TTheme::Light;
    QPalette m_lightPalette;
    bool m_lightPaletteKept = false;
};

// A widget's own style sheet that names colours: `light` in the light theme,
// `themed` (written with palette() roles) in the others. The widget changes with
// the theme.
void SetThemedStyleSheet(QWidget* widget, const QString& light, const QString& themed);

} // namespace qlx
