// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSkinController.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "base/TextCodec.h"
#include "engine/core/uSkins.h"

// The sheets' check marks live in this library's resources; a static library has
// to register them itself.
static void initSkinImages()
{
    Q_INIT_RESOURCE(skinimages);
}

namespace qlx {

namespace {

// Marks a window that has been dressed, so a later show keeps any sheet it set itself.
constexpr const char* kSkinnedProperty = "qlxSkinned";
// A widget's own sheets for the light theme and for the others.
constexpr const char* kThemedSheetsProperty = "qlxThemedSheets";

TTheme g_shownTheme = TTheme::Light;

void setColors(QPalette& palette, QPalette::ColorRole role, const QColor& active, const QColor& disabled)
{
    palette.setColor(QPalette::Active, role, active);
    palette.setColor(QPalette::Inactive, role, active);
    palette.setColor(QPalette::Disabled, role, disabled);
}

struct TThemeColors {
    QColor window, windowText, base, alternateBase, text, button, buttonText, highlight, highlightText, disabledText,
        link, linkVisited, placeholder, light, midlight, mid, dark, shadow;
};

// Every text colour stands at least 4.5:1 (dark) or 7:1 (high contrast) against each
// background it is drawn on, disabled texts included.
const TThemeColors& themeColors(TTheme theme)
{
    static const TThemeColors dark{QColor(0x1E, 0x1F, 0x22), QColor(0xE8, 0xE8, 0xE8), QColor(0x26, 0x28, 0x2C),
                                   QColor(0x2E, 0x30, 0x35), QColor(0xF0, 0xF0, 0xF0), QColor(0x34, 0x36, 0x3B),
                                   QColor(0xF0, 0xF0, 0xF0), QColor(0x8A, 0xB4, 0xF8), QColor(0x00, 0x00, 0x00),
                                   QColor(0xA8, 0xA8, 0xA8), QColor(0x8A, 0xB4, 0xF8), QColor(0xC5, 0x8A, 0xF9),
                                   QColor(0xA8, 0xA8, 0xA8), QColor(0x5A, 0x5D, 0x65), QColor(0x44, 0x47, 0x4D),
                                   QColor(0x2A, 0x2C, 0x30), QColor(0x15, 0x16, 0x18), QColor(0x00, 0x00, 0x00)};
    static const TThemeColors contrast{QColor(0x00, 0x00, 0x00), QColor(0xFF, 0xFF, 0xFF), QColor(0x00, 0x00, 0x00),
                                       QColor(0x1A, 0x1A, 0x1A), QColor(0xFF, 0xFF, 0xFF), QColor(0x00, 0x00, 0x00),
                                       QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0x00), QColor(0x00, 0x00, 0x00),
                                       QColor(0xC8, 0xC8, 0xC8), QColor(0x00, 0xFF, 0xFF), QColor(0xFF, 0x99, 0xFF),
                                       QColor(0xC8, 0xC8, 0xC8), QColor(0xFF, 0xFF, 0xFF), QColor(0xC0, 0xC0, 0xC0),
                                       QColor(0x80, 0x80, 0x80), QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF)};
    return theme == TTheme::HighContrast ? contrast : dark;
}

double luminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// The contrast ratio of two colours by their relative luminances, 1 to 21.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void applyThemedSheet(QWidget* widget)
{
    const QStringList sheets = widget->property(kThemedSheetsProperty).toStringList();
    if (sheets.size() == 2)
        widget->setStyleSheet(g_shownTheme == TTheme::Light ? sheets[0] : sheets[1]);
}

} // namespace

TSkinController::TSkinController(QObject* parent)
    : QObject(parent)
{
    initSkinImages();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TSkinController::~TSkinController()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TSkinController::SetSkin(int skinIndex)
{
    bool ok = false;
    const QString sheet = ReadTextFile(SkinStyleSheetPath(skinIndex), &ok);
    m_skinSheet = ok ? sheet : QString();
    if (m_theme == TTheme::Light) {
        m_sheet = m_skinSheet;
        dress();
    }
    return ok;
}

void TSkinController::SetTheme(TTheme theme)
{
    if (!m_lightPaletteKept) {
        m_lightPalette = QApplication::palette();
        m_lightPaletteKept = true;
    }
    m_theme = theme;
    g_shownTheme = theme;
    // The other themes are palettes alone: under a style sheet, a widget's own palette
    // would no longer reach its children.
    m_sheet = theme == TTheme::Light ? m_skinSheet : QString();
    QApplication::setPalette(ThemePalette(theme, m_lightPalette));
    dress();
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->property(kThemedSheetsProperty).isValid())
            applyThemedSheet(widget);
    Q_EMIT ThemeShown(theme);
    // What paints itself from the palette or the chart's look draws again.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->update();
}

TTheme TSkinController::ShownTheme()
{
    return g_shownTheme;
}

QPalette TSkinController::ThemePalette(TTheme theme, const QPalette& light)
{
    if (theme == TTheme::Light) {
        // The platform's selection blue carries white text at less than 4.5:1; a
        // darker shade of it reads.
        QPalette p = light;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QColor back = p.color(group, QPalette::Highlight);
            const QColor text = p.color(group, QPalette::HighlightedText);
            for (int step = 0; step < 20 && contrast(text, back) < 4.5; ++step)
                back = back.darker(110);
            p.setColor(group, QPalette::Highlight, back);
        }
        return p;
    }
    const TThemeColors& c = themeColors(theme);
    QPalette p;
    setColors(p, QPalette::Window, c.window, c.window);
    setColors(p, QPalette::WindowText, c.windowText, c.disabledText);
    setColors(p, QPalette::Base, c.base, c.window);
    setColors(p, QPalette::AlternateBase, c.alternateBase, c.alternateBase);
    setColors(p, QPalette::Text, c.text, c.disabledText);
    setColors(p, QPalette::Button, c.button, c.button);
    setColors(p, QPalette::ButtonText, c.buttonText, c.disabledText);
    setColors(p, QPalette::BrightText, c.text, c.disabledText);
    setColors(p, QPalette::Highlight, c.highlight, c.mid);
    setColors(p, QPalette::HighlightedText, c.highlightText, c.text);
    setColors(p, QPalette::ToolTipBase, c.base, c.base);
    setColors(p, QPalette::ToolTipText, c.text, c.disabledText);
    setColors(p, QPalette::PlaceholderText, c.placeholder, c.placeholder);
    setColors(p, QPalette::Link, c.link, c.disabledText);
    setColors(p, QPalette::LinkVisited, c.linkVisited, c.disabledText);
    setColors(p, QPalette::Light, c.light, c.light);
    setColors(p, QPalette::Midlight, c.midlight, c.midlight);
    setColors(p, QPalette::Mid, c.mid, c.mid);
    setColors(p, QPalette::Dark, c.dark, c.dark);
    setColors(p, QPalette::Shadow, c.shadow, c.shadow);
    return p;
}

void TSkinController::dress()
{
    // Windows already on screen change with the skin.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->property(kSkinnedProperty).toBool())
            window->setStyleSheet(m_sheet);
}

bool TSkinController::eventFilter(QObject* watched, QEvent* event)
{
    // The sheet goes on when the window is first polished, before it is sized for its
    // first show: put on later, it would change its buttons' sizes after the window
    // had been sized for the bare style, and squeeze them. A window polished before
    // this controller had a sheet gets it when shown.
    if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && !m_sheet.isEmpty()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && !widget->property(kSkinnedProperty).toBool() &&
            !m_excluded.contains(widget->objectName())) {
            widget->setProperty(kSkinnedProperty, true);
            widget->setStyleSheet(m_sheet);
        }
    }
    return QObject::eventFilter(watched, event);
}

void SetThemedStyleSheet(QWidget* widget, const QString& light, const QString& themed)
{
    widget->setProperty(kThemedSheetsProperty, QStringList{light, themed});
    applyThemedSheet(widget);
}

} // namespace qlx
