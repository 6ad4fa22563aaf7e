// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uRunRecovery.h"

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/journal/TJournalFile.h"
#include "engine/journal/TJournalRecovery.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/TfMain.h"
#include "ui/package/TExperimentPackage.h"
#include "ui/package/uPackageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace qlx {

bool OfferRunRecovery(TfMain& main, const QString& journalPath)
{
    if (!QFile::exists(journalPath))
        return false;
    if (LastExperimentOf(journal::ReadFile(journalPath)).isEmpty()) {
        // Cut before its first picture: it holds nothing to give back.
        QFile::remove(journalPath);
        return false;
    }
    if (!AskConfirm(LangTexts().UJournal_Recover)) {
        QFile::remove(journalPath);
        return false;
    }
    // Beside the unpacked packages: the folder goes when the experiment is given up.
    const QString folder = Globals().TmpDir + QStringLiteral("recovered-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    const QString xml = folder + u'/' + pkg::kWorkbook;
    if (!WriteRecoveredExperiment(journalPath, xml) || !OpenPackageFile(main, xml)) {
        QDir(folder).removeRecursively();
        const QString aside = journalPath + QStringLiteral(".unrecovered");
        QFile::remove(aside);
        QFile::rename(journalPath, aside);
        ShowError(LangTexts().UJournal_NotRecovered);
        return false;
    }
    // The experiment is not on disk anywhere: it stays unsaved until the user saves it.
    if (TWorkBook* wb = CurrentWorkBook())
        wb->MarkModified();
    return true;
}

} // namespace qlx
