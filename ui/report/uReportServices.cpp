#include "uReportServices.h"

#include "uLanguageConst.h"
#include "uMsgBox.h"
#include "uSeams.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace qlx {

namespace {

class TQtReportPrinter : public IReportPrinter {
public:
    bool Print(QWidget* parent, const QTextDocument& document, const QString& title) override
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, parent);
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        PrintDocument(document, title, printer);
        return true;
    }
};

class TQtUrlOpener : public IUrlOpener {
public:
    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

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

void PrintDocument(const QTextDocument& document, const QString& title, QPrinter& printer)
{
    printer.setDocName(title);
    document.print(&printer);
}

TLinkOutcome OpenReportLink(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return TLinkOutcome::Refused;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return UrlOpener().Open(url) ? TLinkOutcome::Opened : TLinkOutcome::Failed;
    // A local file opens in its own viewer, never runs: programs and scripts are refused.
    if (url.isLocalFile() || scheme.isEmpty()) {
        const QFileInfo info(url.isLocalFile() ? url.toLocalFile() : url.toString());
        if (info.isExecutable() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
            return TLinkOutcome::Refused;
    }
    if (!AskConfirm(LangTexts().UReport_OpenLink + u'\n' + url.toDisplayString()))
        return TLinkOutcome::Declined;
    return UrlOpener().Open(url.isLocalFile() || !scheme.isEmpty() ? url : QUrl::fromLocalFile(url.toString()))
               ? TLinkOutcome::Opened
               : TLinkOutcome::Failed;
}

} // namespace qlx
