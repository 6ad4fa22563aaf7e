// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The rich-text editor frame: a speed bar (file and edit), a format bar, a ruler and
// the text. One instance is the experiment report ("Report1", initialised by the
// experiment window); others are the content of rich-text free panels, which are
// not initialised (no colour menus, no clipboard watch). Contents are stored as RTF.
// Main thread only.

#include "TParagraphIndents.h"
#include "TReportFindDialog.h"
#include "engine/workbook/TLayoutPanelInfo.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QPointer>
#include <QTextCharFormat>
#include <QWidget>

#include <vector>

class QFontComboBox;
class QFrame;
class QMenu;
class QSpinBox;
class QToolButton;
class QAction;

namespace qlx {

class TReportRuler;
class TReportTextEdit;
class TReportFindDialog;

class TfReportEditor : public QWidget, public IPanelComponent {
    Q_OBJECT
public:
    static inline const QString kUntitled = QStringLiteral("Untitled");

    explicit TfReportEditor(QWidget* parent);
    ~TfReportEditor() override;

    // The experiment report's set-up: skin colour, colour menus, clipboard watch.
    void Initialise(const QColor& barColour);
    bool Initialised() const { return m_initialised; }

    // The outline of a new report with the sheets' pictures after its results heading.
    void SetPictures(std::vector<QImage> pictures) { m_pictures = std::move(pictures); }
    void BuildReport();
    // The date a new report's outline carries: today's, unless one is set here for
    // every editor (an invalid date goes back to today's). The guide's pictures carry
    // the date of their sources, so that every build of them gives the same picture.
    static void SetOutlineDate(const QDate& date);

    // The package's report file. Both report failure (and the reason) to the caller.
    bool LoadReportFile(const QString& path, QString* error = nullptr);
    bool SaveReportFile(const QString& path, QString* error = nullptr);

    // Rich-text panel content.
    bool LoadContent(const QByteArray& rtf);
    bool SaveContent(QIODevice& stream) override;

    void ReleaseMenus();
    void UpdateTextRect();
    void RefreshBars();

    QString FileName() const { return m_fileName; }
    TReportTextEdit* Editor() const { return m_editor; }
    TReportRuler* Ruler() const { return m_ruler; }
    TReportFindDialog* FindDialog() const { return m_find; }
    QMenu* ColorMenu() const { return m_colorMenu; }
    QMenu* BackgroundMenu() const { return m_backgroundMenu; }

    // The handlers of the bars (the buttons call these).
    void NewClicked();
    void OpenClicked();
    void SaveClicked();
    bool SaveAs(const QString& path);
    void PrintClicked();
    void FindClicked(bool withReplace = false);
    void FindAgain();
    void InsertPictureClicked();
    void InsertObjectClicked();
    void InsertPicture(const QString& path);
    // maxWidth > 0 shows a wider picture scaled down to it; the picture itself is kept whole.
    void InsertImage(const QImage& image, const QByteArray& originalBytes = {}, int maxWidth = 0);
    void FilesDropped(const QStringList& paths);
    void SetTargetColour(const QColor& colour, bool background);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int textAreaWidth() const;
    QToolButton* addButton(QWidget* bar, const char* name, const QString& caption, bool checkable = false);
    void buildSpeedBar(QWidget* bar);
    void buildFormatBar(QWidget* bar);
    void fillColourMenu(QMenu* menu, bool background);
    void mergeTarget(const QTextCharFormat& format);
    void applyStyleButtons();
    void applyVerticalOffset();
    void applyAlignment(int tag);
    void applyBullets(bool on);
    void applyIndents(const TParagraphIndents& indents);
    void showGuide(int rulerX, bool visible);
    bool confirmReplace();
    bool loadFile(const QString& path, QString* error);
    bool adopt(const QByteArray& rtf, QString* error);
    void setTitle(const QString& name);

    bool m_initialised = false;
    bool m_updating = false;
    QString m_fileName = kUntitled;
    std::vector<QImage> m_pictures;
    int m_imageCounter = 0;

    // The two bars wrap onto further rows in a narrow panel instead of hiding buttons.
    QWidget* m_speedBar = nullptr;
    QWidget* m_formatBar = nullptr;
    TReportRuler* m_ruler = nullptr;
    TReportTextEdit* m_editor = nullptr;
    QFrame* m_guide = nullptr;
    QFontComboBox* m_fontName = nullptr;
    QSpinBox* m_fontSize = nullptr;
    QMenu* m_colorMenu = nullptr;
    QMenu* m_backgroundMenu = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_pasteItem = nullptr;
    QAction* m_cutItem = nullptr;
    QAction* m_copyItem = nullptr;
    QPointer<TReportFindDialog> m_find;
    QMetaObject::Connection m_clipboardWatch;
};

// The 16 basic colours and the automatic one, as (caption, colour; invalid =
// automatic) in menu order.
struct TReportColourItem {
    QString Caption;
    QColor Colour;
};
const std::vector<TReportColourItem>& ReportColourItems();

} // namespace qlx
