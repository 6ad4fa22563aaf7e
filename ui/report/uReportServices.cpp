// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uReportServices.h"

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "widgets/IPrintModule.h"
#include "widgets/uSeams.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <memory>
#include <utility>
#include <vector>

namespace qlx {

namespace {

// Prints through the print module with its dialog; when no module is available, the reason comes
// back from PrintModule and is shown as a warning, and printing reports failure.
class TQtReportPrinter : public IReportPrinter {
public:
    bool Print(QWidget* parent, const QTextDocument& document, const QString& title) override
    {
        QString why;
        IPrintModule* module = PrintModule(&why);
        if (!module) {
            ShowWarning(why);
            return false;
        }
        return module->PrintWithDialog(
            parent, title, [](QDialog& dialog) { return ExecModal(dialog); },
            [&document](QPagedPaintDevice& printer) { PrintDocument(document, printer); });
    }
};

// Hands the URL to the desktop's own handler for its scheme.
class TQtUrlOpener : public IUrlOpener {
public:
    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// Both stay null until a setter installs a replacement, and null selects the built-in Qt
// implementation; the setters keep the raw pointer without taking ownership, so a replacement must
// outlive its use.
IReportPrinter* g_printer = nullptr;
IUrlOpener* g_opener = nullptr;

} // namespace

void SetReportPrinter(IReportPrinter* printer)
{
    g_printer = printer;
}

IReportPrinter& ReportPrinter()
{
    static TQtReportPrinter qt;
    // The fallback is a function-local static, built on the first call and shared by every later
    // one.
    return g_printer ? *g_printer : qt;
}

void SetUrlOpener(IUrlOpener* opener)
{
    g_opener = opener;
}

IUrlOpener& UrlOpener()
{
    static TQtUrlOpener qt;
    return g_opener ? *g_opener : qt;
}

void PrintDocument(const QTextDocument& document, QPagedPaintDevice& printer)
{
    // The page is laid out at 96 dpi with 2 cm margins: pictures from older reports
    // that are wider are shrunk on a copy, the report itself is left as it is.
    constexpr qreal kDpi = 96;
    // 2 cm at 96 dpi: 2 / 2.54 × 96 ≈ 75.6 px on each side.
    constexpr qreal kMargin = 2 / 2.54 * kDpi;
    // For example, a paint rect 794 px wide leaves 794 − 151.2 ≈ 642.8 px for the text.
    const qreal width = printer.pageLayout().paintRectPixels(int(kDpi)).width() - 2 * kMargin;
    std::unique_ptr<QTextDocument> copy(document.clone());
    FitPicturesToWidth(*copy, width);
    copy->print(&printer);
}

qreal ReportPageTextWidth()
{
    constexpr qreal kDpi = 96;
    // A page 210 mm wide less two 20 mm margins: 170 mm / 25.4 × 96 ≈ 642.5 px.
    return (210.0 - 2 * 20.0) / 25.4 * kDpi;
}

void FitPicturesToWidth(QTextDocument& document, qreal width)
{
    // A zero or negative width leaves every picture as it is.
    if (width <= 0)
        return;
    // Collected first: changing a format while walking the fragments would move them.
    std::vector<std::pair<QTextFragment, QTextImageFormat>> wide;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            // Fragments that are not pictures are skipped.
            if (!fragment.isValid() || !image.isValid())
                continue;
            qreal w = image.width(), h = image.height();
            if (w <= 0) {
                // A picture without a size shows at its own.
                const QImage own = document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
                w = own.width();
                h = own.height();
            }
            if (w <= width)
                continue;
            image.setWidth(width);
            // The height keeps the proportion: at 642.5, a 1000 × 500 picture becomes 642.5 ×
            // 321.25.
            image.setHeight(h > 0 ? h * width / w : 0);
            wide.emplace_back(fragment, image);
        }
    }
    for (const auto& [fragment, image] : wide) {
        // Changing only a format keeps each fragment's length, so the positions collected above
        // still point at the same pictures.
        QTextCursor cursor(&document);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(image);
    }
}

TLinkOutcome OpenReportLink(const QUrl& url)
{
    // An invalid or empty link is refused without asking.
    if (!url.isValid() || url.isEmpty())
        return TLinkOutcome::Refused;
    const QString scheme = url.scheme().toLower();
    // Web and mail links open without a question, and the outcome is the opener's result.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return UrlOpener().Open(url) ? TLinkOutcome::Opened : TLinkOutcome::Failed;
    // A local file opens in its own viewer, never runs: programs and scripts are refused.
    if (url.isLocalFile() || scheme.isEmpty()) {
        // With no scheme, the link's text is taken as a file path.
        const QFileInfo info(url.isLocalFile() ? url.toLocalFile() : url.toString());
        // Executables and .desktop files are refused before any question is asked.
        if (info.isExecutable() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
            return TLinkOutcome::Refused;
    }
    // Any other link opens only after the person confirms; cancelling gives Declined.
    if (!AskConfirm(LangTexts().UReport_OpenLink + u'\n' + url.toDisplayString()))
        return TLinkOutcome::Declined;
    // A link without a scheme is turned into a file URL before it is opened.
    return UrlOpener().Open(url.isLocalFile() || !scheme.isEmpty() ? url : QUrl::fromLocalFile(url.toString()))
               ? TLinkOutcome::Opened
               : TLinkOutcome::Failed;
}

} // namespace qlx
