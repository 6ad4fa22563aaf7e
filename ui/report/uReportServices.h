// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the report editor asks of the world outside the document: a printer, and the
// opening of links. Both sit behind seams so that tests need neither a printer nor a
// browser.

#include <QString>
#include <QUrl>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

namespace qlx {

class IReportPrinter {
public:
    virtual ~IReportPrinter() = default;
    // Asks for a printer and prints; false when cancelled or failed.
    virtual bool Print(QWidget* parent, const QTextDocument& document, const QString& title) = 0;
};

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual bool Open(const QUrl& url) = 0;
};

// Not owned; nullptr goes back to the Qt implementation (printing through the print
// module, which says so when it is missing).
void SetReportPrinter(IReportPrinter* printer);
IReportPrinter& ReportPrinter();
void SetUrlOpener(IUrlOpener* opener);
IUrlOpener& UrlOpener();

// Prints onto a printer already set up and named (the dialog's, or a PDF file's). A
// picture wider than the page's text is printed at that width, its pixels all kept.
void PrintDocument(const QTextDocument& document, QPagedPaintDevice& printer);

// The text width of a report page (A4 upright, 2 cm margins), in the document's
// units (pixels at 96 dpi): pictures are inserted no wider, so that a report prints
// and opens elsewhere as it looks.
qreal ReportPageTextWidth();
// Shrinks every picture wider than `width` to it, keeping its proportions.
void FitPicturesToWidth(QTextDocument& document, qreal width);

// A link clicked in a report. Reports come from outside (packages, dropped files):
// web and mail links open directly; anything else is opened only after the person
// agrees, and never when it names a program.
enum class TLinkOutcome { Opened, Declined, Refused, Failed };
TLinkOutcome OpenReportLink(const QUrl& url);

} // namespace qlx
