// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uFreePanelContent.h"

#include "TMediaPanels.h"
#include "engine/workbook/TLayoutPanelInfo.h"
#include "ui/exp/uExpHelpers.h"
#include "ui/report/TReportTextEdit.h"
#include "ui/report/TfReportEditor.h"

#include <QDir>

namespace qlx {

// Picks the content by an exact, case-sensitive match of record.Style against the four style
// constants in turn; a style that matches none gives null, and the frame is then left without a
// content control.
QWidget* CreateFreePanelContent(QWidget& frame, TLayoutPanelInfo& record, const QString& experimentFolder)
{
    if (record.Style == TLayoutPanelInfo::kStyleEditor) {
        auto* editor = new TfReportEditor(&frame);
        editor->setObjectName(record.Name + QStringLiteral("editer"));
        if (record.Content)
            editor->LoadContent(*record.Content);
        // Only the rich-text editor is stored as the record's Component; the picture, video and
        // capture kinds leave Component as it was.
        record.Component = editor;
        // Connected after LoadContent, so the textChanged signals raised while the stored text is
        // loaded do not mark the experiment changed; only later edits do.
        QObject::connect(editor->Editor(), &QTextEdit::textChanged, editor, [] { MarkExperimentChanged(); });
        return editor;
    }
    // The check refuses any name with a slash, a backslash or "..", so the picture is read only
    // from the experiment folder itself; an empty folder (a new experiment) loads nothing.
    if (record.Style == TLayoutPanelInfo::kStylePicture) {
        auto* picture = new TFLayoutImagePanel(&frame, record);
        // Stored names are package members: only a bare file name is looked up.
        if (!record.FileName.isEmpty() && !experimentFolder.isEmpty() && !record.FileName.contains(QLatin1Char('/')) &&
            !record.FileName.contains(QLatin1Char('\\')) && record.FileName != QLatin1String("..")) {
            // The frame must have its stored size before the picture wraps it.
            LoadPicture(*picture, QDir(experimentFolder).filePath(record.FileName));
        }
        return picture;
    }
    if (record.Style == TLayoutPanelInfo::kStyleVideo) {
        auto* video = new TFLayoutVideoPanel(&frame, record);
        // With no stored file name the video panel is made without a file and shows nothing until
        // one is set.
        if (!record.FileName.isEmpty())
            video->SetFile(record.FileName);
        return video;
    }
    // A capture panel takes no stored content; the record alone is handed over.
    if (record.Style == TLayoutPanelInfo::kStyleCapture)
        return new TFLayoutCapturePanel(&frame, record);
    return nullptr;
}

} // namespace qlx
