// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TfReportEditor.h"

#include "TReportFindDialog.h"
#include "TReportRuler.h"
#include "TReportTextEdit.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "uReportServices.h"
#include "ui/rtf/TRtfReader.h"
#include "ui/rtf/TRtfWriter.h"
#include "ui/rtf/uPictureFile.h"
#include "widgets/TWrapLayout.h"
#include "widgets/uFileFolders.h"
#include "widgets/uSeams.h"

#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace qlx {

namespace {

// Dynamic property holding an alignment button's tag, the index applyAlignment uses.
const char* const kTagProperty = "Tag";
// File dialog filters, translated where they are used.
const char* const kRtfFilter = QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Rich Text Files (*.RTF *.rtf)");
const char* const kPictureFilter = QT_TRANSLATE_NOOP(
    "qlx::TfReportEditor",
    "All (*.bmp *.jpg *.jpeg *.gif *.png);;Bitmaps (*.bmp);;JPEG Image File (*.jpg *.jpeg);;GIF Image (*.gif)");

// Pixel size of the drawn button pictures; addButton sets the same icon size.
constexpr int kIconSize = 16;

// Buttons that stay together on one row when a bar wraps.
QWidget* BarGroup(QWidget* bar)
{
    auto* group = new QWidget(bar);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The group is added to the bar's wrapping layout, which moves it as a whole.
    bar->layout()->addWidget(group);
    return group;
}

QFrame* Separator(QWidget* bar)
{
    auto* line = new QFrame(bar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // Fixed at 20 pixels so the line matches the height of the button rows.
    line->setFixedHeight(20);
    return line;
}

// The formatting buttons show the pictures word processors use for them in every
// language; their names are their hints. Other buttons have none and show their name.
QIcon FormatIcon(const char* button)
{
    const QString name = QString::fromLatin1(button);
    const QStringList pictured = {"BoldBtn",   "ItalicBtn",     "UnderlineBtn",   "LeftBtn",
                                  "CenterBtn", "RightBtn",      "JustifyBtn",     "BulletsBtn",
                                  "ColorBtn",  "BackgroundBtn", "SuperscriptBtn", "SubscriptBtn"};
    // Names outside the list get a null icon, which addButton turns into a text-only button.
    if (!pictured.contains(name))
        return QIcon();
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink(0x20, 0x20, 0x20);
    p.setPen(ink);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(13);
    const QRectF box(0, 0, kIconSize, kIconSize);
    const auto letter = [&](const QString& text, bool bold, bool italic, bool underline) {
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        p.setFont(font);
        p.drawText(box, Qt::AlignCenter, text);
    };
    // The four bars have widths 14, 9, 12 and 8, except for justify, where all are 14. For centre,
    // the 9-wide bar starts at (16 − 9) / 2 = 3.5; rows fall at y 2.5, 6.2, 9.9 and 13.6.
    const auto lines = [&](int align) { // 0 left, 1 centre, 2 right, 3 both
        p.setPen(QPen(ink, 1.5));
        const double widths[] = {14, 9, 12, 8};
        for (int i = 0; i < 4; ++i) {
            const double w = align == 3 ? 14 : widths[i];
            const double x = align == 0 || align == 3 ? 1 : align == 1 ? (kIconSize - w) / 2 : kIconSize - 1 - w;
            p.drawLine(QPointF(x, 2.5 + i * 3.7), QPointF(x + w, 2.5 + i * 3.7));
        }
    };
    if (name == QLatin1String("BoldBtn")) {
        letter(QStringLiteral("B"), true, false, false);
    } else if (name == QLatin1String("ItalicBtn")) {
        letter(QStringLiteral("I"), false, true, false);
    } else if (name == QLatin1String("UnderlineBtn")) {
        letter(QStringLiteral("U"), false, false, true);
    } else if (name == QLatin1String("LeftBtn")) {
        lines(0);
    } else if (name == QLatin1String("CenterBtn")) {
        lines(1);
    } else if (name == QLatin1String("RightBtn")) {
        lines(2);
    } else if (name == QLatin1String("JustifyBtn")) {
        lines(3);
    } else if (name == QLatin1String("BulletsBtn")) {
        p.setBrush(ink);
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(2.5, 3.5 + i * 4.5), 1.5, 1.5);
            p.setPen(QPen(ink, 1.5));
            p.drawLine(QPointF(6, 3.5 + i * 4.5), QPointF(15, 3.5 + i * 4.5));
        }
    } else if (name == QLatin1String("ColorBtn") || name == QLatin1String("BackgroundBtn")) {
        const bool background = name == QLatin1String("BackgroundBtn");
        if (background)
            p.fillRect(QRectF(1, 1, 14, 11), QColor(0xff, 0xe0, 0x40));
        font.setPixelSize(11);
        p.setFont(font);
        p.drawText(QRectF(0, 0, kIconSize, 12), Qt::AlignCenter, QStringLiteral("A"));
        // The strip under the letter shows what the button sets: yellow for background, red for
        // text colour.
        p.fillRect(QRectF(1, 13, 14, 3), background ? QColor(0xff, 0xe0, 0x40) : QColor(0xd0, 0x20, 0x20));
    } else {
        // The only names left are the two script buttons; the small 2 is placed high for
        // superscript and low for subscript.
        const bool super = name == QLatin1String("SuperscriptBtn");
        font.setPixelSize(12);
        p.setFont(font);
        p.drawText(QRectF(0, 2, 11, 14), Qt::AlignCenter, QStringLiteral("x"));
        font.setPixelSize(8);
        p.setFont(font);
        p.drawText(QRectF(9, super ? 0 : 8, 7, 8), Qt::AlignCenter, QStringLiteral("2"));
    }
    return QIcon(pixmap);
}

QIcon colourSwatch(const QColor& colour, const QColor& frame)
{
    // The swatch is framed in the menu's text colour so that a white or automatic colour stays
    // visible against the menu.
    QPixmap pixmap(18, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(5, 6, 11, 12));
    p.fillRect(QRect(6, 7, 10, 11), colour);
    return QIcon(pixmap);
}

} // namespace

// Built once on first use and shared by every editor; the captions stay untranslated here and
// fillColourMenu translates them.
const std::vector<TReportColourItem>& ReportColourItems()
{
    // Colours as the files write them: blue in the high byte of 0x00BBGGRR.
    static const std::vector<TReportColourItem> items = [] {
        const std::pair<const char*, unsigned> basic[] = {
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Black"), 0x000000},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Maroon"), 0x000080},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Green"), 0x008000},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Olive"), 0x008080},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Navy"), 0x800000},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Purple"), 0x800080},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Teal"), 0x808000},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Gray"), 0x808080},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Silver"), 0xC0C0C0},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Red"), 0x0000FF},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Lime"), 0x00FF00},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Yellow"), 0x00FFFF},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Blue"), 0xFF0000},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Fuchsia"), 0xFF00FF},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Aqua"), 0xFFFF00},
            {QT_TRANSLATE_NOOP("qlx::TfReportEditor", "White"), 0xFFFFFF}};
        std::vector<TReportColourItem> list;
        // Each value is split byte by byte into red, green and blue. For example, Navy 0x800000
        // gives red 0, green 0 and blue 0x80, and Maroon 0x000080 gives red 0x80.
        for (const auto& [name, bgr] : basic)
            list.push_back(
                {QString::fromLatin1(name), QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF))});
        // The last item has an invalid colour, which stands for automatic in fillColourMenu and
        // SetTargetColour.
        list.push_back({QString::fromLatin1(QT_TRANSLATE_NOOP("qlx::TfReportEditor", "Automatic")), QColor()});
        return list;
    }();
    return items;
}

TfReportEditor::TfReportEditor(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_speedBar = new QWidget(this);
    m_speedBar->setObjectName(QStringLiteral("SpeedBar"));
    m_formatBar = new QWidget(this);
    m_formatBar->setObjectName(QStringLiteral("FormatBar"));
    for (QWidget* bar : {m_speedBar, m_formatBar}) {
        bar->setAutoFillBackground(true);
        bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The wrapping layout lets the bars take more rows on a narrow window, so their height is
        // fixed by content rather than stretched.
        auto* rows = new TWrapLayout(bar);
        rows->setContentsMargins(2, 1, 2, 1);
        rows->setSpacing(2);
    }
    m_ruler = new TReportRuler(this);
    m_editor = new TReportTextEdit(this);
    column->addWidget(m_speedBar);
    column->addWidget(m_formatBar);
    column->addWidget(m_ruler);
    // Only the editor takes the extra height; the bars and the ruler keep their own.
    column->addWidget(m_editor, 1);

    // The guide is a child of the viewport, so showGuide must give it viewport coordinates; it
    // stays hidden until a ruler drag starts.
    m_guide = new QFrame(m_editor->viewport());
    m_guide->setObjectName(QStringLiteral("RulerGuide"));
    m_guide->setStyleSheet(QStringLiteral("border-left: 1px dotted black;"));
    m_guide->hide();

    m_colorMenu = new QMenu(this);
    m_colorMenu->setObjectName(QStringLiteral("ColorMenu"));
    // Both colour menus stay empty until Initialise fills them.
    m_backgroundMenu = new QMenu(this);
    m_backgroundMenu->setObjectName(QStringLiteral("BackgroundMenu"));
    // The menus must exist before buildFormatBar, which attaches them to the colour buttons.
    buildSpeedBar(m_speedBar);
    buildFormatBar(m_formatBar);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("EditPopupMenu"));
    m_cutItem = m_popup->addAction(tr("剪切"), QKeySequence(Qt::CTRL | Qt::Key_X), m_editor, &QTextEdit::cut);
    m_cutItem->setObjectName(QStringLiteral("CutItm"));
    m_copyItem = m_popup->addAction(tr("复制"), QKeySequence(Qt::CTRL | Qt::Key_C), m_editor, &QTextEdit::copy);
    m_copyItem->setObjectName(QStringLiteral("CopyItm"));
    m_pasteItem = m_popup->addAction(tr("粘贴"), QKeySequence(Qt::CTRL | Qt::Key_V), m_editor, &QTextEdit::paste);
    m_pasteItem->setObjectName(QStringLiteral("PasteItm"));
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the click point, mapped from the viewport to the screen.
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->exec(m_editor->viewport()->mapToGlobal(at)); });

    // The shortcuts are parented to the editor and are deleted with it.
    auto* find = new QShortcut(QKeySequence::Find, m_editor);
    connect(find, &QShortcut::activated, this, [this] { FindClicked(false); });
    auto* again = new QShortcut(QKeySequence::FindNext, m_editor);
    connect(again, &QShortcut::activated, this, &TfReportEditor::FindAgain);
    auto* replace = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), m_editor);
    connect(replace, &QShortcut::activated, this, [this] { FindClicked(true); });

    // Cursor moves, format changes and selection changes all resync the buttons, the font fields
    // and the ruler.
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TfReportEditor::RefreshBars);
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &TfReportEditor::RefreshBars);
    connect(m_editor, &QTextEdit::selectionChanged, this, &TfReportEditor::RefreshBars);
    connect(m_editor, &TReportTextEdit::LinkClicked, this, [](const QUrl& url) { OpenReportLink(url); });
    connect(m_editor, &TReportTextEdit::FilesDropped, this, &TfReportEditor::FilesDropped);
    connect(m_ruler, &TReportRuler::GuideMoved, this, &TfReportEditor::showGuide);
    connect(m_ruler, &TReportRuler::IndentsDropped, this, &TfReportEditor::applyIndents);

    // The ruler spans the text, whatever width the editor gets.
    m_editor->viewport()->installEventFilter(this);
    setTitle(m_fileName);
    // Sets the document margins and the ruler's text area before the first paint; the viewport
    // filter repeats this on every resize.
    UpdateTextRect();
    RefreshBars();
}

bool TfReportEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Only viewport resizes matter; every event still reaches the base filter.
    if (watched == m_editor->viewport() && event->type() == QEvent::Resize)
        UpdateTextRect();
    return QWidget::eventFilter(watched, event);
}

TfReportEditor::~TfReportEditor()
{
    // Clears the colour menus and drops the clipboard connection before the widgets go away.
    ReleaseMenus();
}

QToolButton* TfReportEditor::addButton(QWidget* bar, const char* name, const QString& caption, bool checkable)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(caption);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    const QIcon icon = FormatIcon(name);
    // Buttons with a drawn picture show only the picture, others only their caption; both kinds
    // keep the caption as a hint.
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    if (!icon.isNull()) {
        button->setIcon(icon);
        button->setIconSize(QSize(kIconSize, kIconSize));
    }
    bar->layout()->addWidget(button);
    return button;
}

void TfReportEditor::buildSpeedBar(QWidget* speedBar)
{
    QWidget* bar = BarGroup(speedBar);
    auto* file = new QLabel(tr("文件"), bar);
    bar->layout()->addWidget(file);
    connect(addButton(bar, "NewBtn", tr("新建")), &QToolButton::clicked, this, &TfReportEditor::NewClicked);
    connect(addButton(bar, "OpenBtn", tr("打开")), &QToolButton::clicked, this, &TfReportEditor::OpenClicked);
    connect(addButton(bar, "SaveBtn", tr("保存")), &QToolButton::clicked, this, &TfReportEditor::SaveClicked);
    connect(addButton(bar, "PrintBtn", tr("打印")), &QToolButton::clicked, this, &TfReportEditor::PrintClicked);
    bar = BarGroup(speedBar);
    bar->layout()->addWidget(Separator(bar));
    bar->layout()->addWidget(new QLabel(tr("编辑"), bar));
    connect(addButton(bar, "FindBtn", tr("查找")), &QToolButton::clicked, this, [this] { FindClicked(false); });
    QToolButton* cut = addButton(bar, "CutBtn", tr("剪切"));
    QToolButton* copy = addButton(bar, "CopyBtn", tr("复制"));
    QToolButton* paste = addButton(bar, "PasteBtn", tr("粘贴"));
    // The disambiguation "undo" separates this caption from other uses of the same text in
    // translation.
    QToolButton* undo = addButton(bar, "UndoBtn", tr("取消", "undo"));
    QToolButton* redo = addButton(bar, "RedoBtn", tr("重做"));
    connect(cut, &QToolButton::clicked, m_editor, &QTextEdit::cut);
    connect(copy, &QToolButton::clicked, m_editor, &QTextEdit::copy);
    connect(paste, &QToolButton::clicked, m_editor, &QTextEdit::paste);
    connect(undo, &QToolButton::clicked, this, [this] {
        m_editor->undo();
        RefreshBars();
    });
    connect(redo, &QToolButton::clicked, this, [this] {
        m_editor->redo();
        RefreshBars();
    });
    // Disabled at first; from then on the editor's undoAvailable signal drives it.
    undo->setEnabled(false);
    connect(m_editor, &QTextEdit::undoAvailable, undo, &QWidget::setEnabled);
}

void TfReportEditor::buildFormatBar(QWidget* formatBar)
{
    QWidget* bar = BarGroup(formatBar);
    m_fontName = new QFontComboBox(bar);
    m_fontName->setObjectName(QStringLiteral("FontName"));
    m_fontName->setWritingSystem(QFontDatabase::Any);
    bar->layout()->addWidget(m_fontName);
    m_fontSize = new QSpinBox(bar);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    // A spin value of 0 or less is never applied, and the range already keeps it at 1 or more.
    m_fontSize->setRange(1, 1638);
    m_fontSize->setValue(9);
    bar->layout()->addWidget(m_fontSize);
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        // Set while RefreshBars copies the caret's format into the fields, so that copy is not
        // written back into the text.
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        mergeTarget(f);
    });
    connect(m_fontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (m_updating || size <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        mergeTarget(f);
    });

    bar = BarGroup(formatBar);
    // Each of the three buttons, when toggled, reapplies all three states together through
    // applyStyleButtons.
    for (auto [name, caption] : {std::pair{"BoldBtn", QT_TR_NOOP("粗体")},
                                 {"ItalicBtn", QT_TR_NOOP("斜体")},
                                 {"UnderlineBtn", QT_TR_NOOP("下划线")}})
        connect(addButton(bar, name, tr(caption), true), &QToolButton::toggled, this, [this] { applyStyleButtons(); });

    QToolButton* colour = addButton(bar, "ColorBtn", tr("颜色"));
    colour->setMenu(m_colorMenu);
    colour->setPopupMode(QToolButton::InstantPopup);
    QToolButton* background = addButton(bar, "BackgroundBtn", tr("背景色"));
    background->setMenu(m_backgroundMenu);
    background->setPopupMode(QToolButton::InstantPopup);
    // An editor that is not initialised has empty colour menus: nothing to offer.
    colour->setEnabled(false);
    background->setEnabled(false);

    bar = BarGroup(formatBar);
    // Each tag indexes byTag in applyAlignment: 0 left, 1 right, 2 centre, 3 justify, which is why
    // centre has 2 and right has 1.
    const std::tuple<const char*, const char*, int> aligns[] = {{"LeftBtn", QT_TR_NOOP("左对齐"), 0},
                                                                {"CenterBtn", QT_TR_NOOP("居中"), 2},
                                                                {"RightBtn", QT_TR_NOOP("右对齐"), 1},
                                                                {"JustifyBtn", QT_TR_NOOP("两端对齐"), 3}};
    for (const auto& [name, caption, tag] : aligns) {
        QToolButton* b = addButton(bar, name, tr(caption), true);
        b->setProperty(kTagProperty, tag);
        // Auto-exclusive buttons in one group: checking one clears the others, as RefreshBars
        // relies on.
        b->setAutoExclusive(true);
        connect(b, &QToolButton::clicked, this, [this, t = tag] { applyAlignment(t); });
    }
    connect(addButton(bar, "BulletsBtn", tr("项目符号"), true), &QToolButton::toggled, this,
            [this](bool on) { applyBullets(on); });
    connect(addButton(bar, "SuperscriptBtn", tr("上标"), true), &QToolButton::toggled, this,
            [this] { applyVerticalOffset(); });
    connect(addButton(bar, "SubscriptBtn", tr("下标"), true), &QToolButton::toggled, this,
            [this] { applyVerticalOffset(); });
    bar = BarGroup(formatBar);
    connect(addButton(bar, "JvSpeedItem3", tr("插入对象")), &QToolButton::clicked, this,
            &TfReportEditor::InsertObjectClicked);
    connect(addButton(bar, "JvSpeedItem1", tr("插入图片")), &QToolButton::clicked, this,
            &TfReportEditor::InsertPictureClicked);
}

void TfReportEditor::Initialise(const QColor& barColour)
{
    // Runs once; later calls do nothing, even with another colour.
    if (m_initialised)
        return;
    m_initialised = true;
    for (QWidget* bar :
         {static_cast<QWidget*>(m_speedBar), static_cast<QWidget*>(m_formatBar), static_cast<QWidget*>(m_ruler)}) {
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Window, barColour);
        pal.setColor(QPalette::Button, barColour);
        // The skin's colour stays in every colour theme: its texts are black or
        // white, whichever reads on it.
        const QColor ink = barColour.lightnessF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
        pal.setColor(QPalette::WindowText, ink);
        pal.setColor(QPalette::ButtonText, ink);
        bar->setPalette(pal);
        // Each text drawn on the bar itself too: under a style sheet higher up, the
        // bar's palette does not reach them. Lists and fields keep their own ground.
        for (QWidget* child : bar->findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(child) && !qobject_cast<QToolButton*>(child))
                continue;
            QPalette own = child->palette();
            own.setColor(QPalette::WindowText, ink);
            own.setColor(QPalette::ButtonText, ink);
            child->setPalette(own);
        }
    }
    // The title starts untitled after initialisation.
    m_fileName = kUntitled;
    setTitle(m_fileName);
    fillColourMenu(m_colorMenu, false);
    fillColourMenu(m_backgroundMenu, true);
    // The colour buttons are enabled only now that their menus have items.
    findChild<QToolButton*>(QStringLiteral("ColorBtn"))->setEnabled(true);
    findChild<QToolButton*>(QStringLiteral("BackgroundBtn"))->setEnabled(true);

    auto* paste = findChild<QToolButton*>(QStringLiteral("PasteBtn"));
    const auto watch = [this, paste] {
        const bool can = m_editor->canPaste();
        paste->setEnabled(can);
        m_pasteItem->setEnabled(can);
    };
    // The paste button and the paste menu item follow the clipboard. The handle is kept so
    // ReleaseMenus can disconnect it; watch() sets the state at once.
    m_clipboardWatch = connect(QApplication::clipboard(), &QClipboard::dataChanged, this, watch);
    watch();

    TParagraphIndents indents;
    indents.First = 10;
    // The caret's paragraph starts with a first-line indent of 10 points, and the modified flag is
    // then cleared so this setup does not count as an edit.
    applyIndents(indents);
    m_editor->document()->setModified(false);
    RefreshBars();
}

void TfReportEditor::fillColourMenu(QMenu* menu, bool background)
{
    // Refilling clears the old items; the action group is parented to the menu.
    menu->clear();
    auto* group = new QActionGroup(menu);
    const QColor frame = menu->palette().color(QPalette::Text);
    for (const TReportColourItem& item : ReportColourItems()) {
        // The automatic item is pictured in the current text colour, or the base colour for
        // background.
        const QColor shown =
            item.Colour.isValid() ? item.Colour : palette().color(background ? QPalette::Base : QPalette::Text);
        // The captions are the stored colour names; the menu shows them in the chosen language.
        QAction* action = menu->addAction(colourSwatch(shown, frame), tr(item.Caption.toUtf8().constData()));
        action->setCheckable(true);
        action->setActionGroup(group);
        action->setData(item.Colour);
        connect(action, &QAction::triggered, this,
                [this, colour = item.Colour, background] { SetTargetColour(colour, background); });
    }
    // Before each showing, the item matching the caret's colour is checked. No brush at all checks
    // the automatic item; otherwise the first item with the same RGB is checked.
    connect(menu, &QMenu::aboutToShow, menu, [this, menu, background] {
        const QTextCharFormat f = m_editor->currentCharFormat();
        const QBrush brush = background ? f.background() : f.foreground();
        const bool automatic = brush.style() == Qt::NoBrush;
        for (QAction* a : menu->actions()) {
            const QColor c = a->data().value<QColor>();
            a->setChecked(automatic ? !c.isValid() : (c.isValid() && c.rgb() == brush.color().rgb()));
        }
    });
}

void TfReportEditor::ReleaseMenus()
{
    disconnect(m_clipboardWatch);
    if (m_colorMenu)
        m_colorMenu->clear();
    if (m_backgroundMenu)
        m_backgroundMenu->clear();
}

void TfReportEditor::setTitle(const QString& name)
{
    setWindowTitle(name);
}

// ---- formatting ------------------------------------------------------------------------

// The selection, or else the word at the caret, and what is typed next.
void TfReportEditor::mergeTarget(const QTextCharFormat& format)
{
    QTextCursor cursor = m_editor->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    m_editor->mergeCurrentCharFormat(format);
}

void TfReportEditor::applyStyleButtons()
{
    if (m_updating)
        return;
    QTextCharFormat f;
    // All three styles are set at once from the buttons' states, so toggling one button also
    // reasserts the other two.
    f.setFontWeight(findChild<QToolButton*>(QStringLiteral("BoldBtn"))->isChecked() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(findChild<QToolButton*>(QStringLiteral("ItalicBtn"))->isChecked());
    f.setFontUnderline(findChild<QToolButton*>(QStringLiteral("UnderlineBtn"))->isChecked());
    mergeTarget(f);
}

void TfReportEditor::applyVerticalOffset()
{
    if (m_updating)
        return;
    QTextCharFormat f;
    // Superscript wins when both are checked. The RefreshBars below then unchecks subscript, so
    // the buttons show the single alignment set.
    if (findChild<QToolButton*>(QStringLiteral("SuperscriptBtn"))->isChecked())
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (findChild<QToolButton*>(QStringLiteral("SubscriptBtn"))->isChecked())
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else
        f.setVerticalAlignment(QTextCharFormat::AlignNormal);
    mergeTarget(f);
    RefreshBars();
}

void TfReportEditor::SetTargetColour(const QColor& colour, bool background)
{
    // "Automatic" is the window's own text or background colour.
    const QColor c = colour.isValid() ? colour : palette().color(background ? QPalette::Base : QPalette::Text);
    QTextCharFormat f;
    if (background)
        f.setBackground(c);
    else
        f.setForeground(c);
    mergeTarget(f);
}

void TfReportEditor::applyAlignment(int tag)
{
    if (m_updating)
        return;
    static const Qt::Alignment byTag[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    // Tags outside 0–3 are ignored.
    if (tag >= 0 && tag < 4)
        m_editor->setAlignment(byTag[tag]);
}

void TfReportEditor::applyBullets(bool on)
{
    if (m_updating)
        return;
    QTextCursor cursor = m_editor->textCursor();
    // One edit block, so the list change undoes in a single step.
    cursor.beginEditBlock();
    if (on) {
        cursor.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = cursor.currentList()) {
        // Leaving a list removes only the caret's block and resets its indent to 0; other blocks
        // stay in the list.
        list->remove(cursor.block());
        QTextBlockFormat f = cursor.blockFormat();
        f.setIndent(0);
        cursor.setBlockFormat(f);
    }
    cursor.endEditBlock();
}

void TfReportEditor::applyIndents(const TParagraphIndents& indents)
{
    QTextCursor cursor = m_editor->textCursor();
    QTextBlockFormat f = cursor.blockFormat();
    ApplyIndents(f, indents);
    // Only the caret's paragraph gets the indents; RefreshBars then sends them back to the ruler.
    cursor.setBlockFormat(f);
    RefreshBars();
}

void TfReportEditor::showGuide(int rulerX, bool visible)
{
    // Maps the ruler x through this widget into viewport coordinates, then spans the guide over
    // the viewport's full height.
    const QPoint at = m_editor->viewport()->mapFrom(this, m_ruler->mapTo(this, QPoint(rulerX, 0)));
    m_guide->setGeometry(at.x(), 0, 1, m_editor->viewport()->height());
    m_guide->setVisible(visible);
}

void TfReportEditor::RefreshBars()
{
    // Held true through all the setChecked and setValue calls below, so the formatting handlers
    // ignore the signals those calls emit.
    m_updating = true;
    const QTextCursor cursor = m_editor->textCursor();
    const QTextCharFormat f = m_editor->currentCharFormat();
    const QTextBlockFormat block = cursor.blockFormat();
    m_ruler->SetIndents(IndentsOf(block));
    findChild<QToolButton*>(QStringLiteral("BoldBtn"))->setChecked(f.fontWeight() >= QFont::Bold);
    findChild<QToolButton*>(QStringLiteral("ItalicBtn"))->setChecked(f.fontItalic());
    findChild<QToolButton*>(QStringLiteral("UnderlineBtn"))->setChecked(f.fontUnderline());
    findChild<QToolButton*>(QStringLiteral("SuperscriptBtn"))
        ->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    findChild<QToolButton*>(QStringLiteral("SubscriptBtn"))
        ->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
    // A format with no point size falls back to the document's default font size, rounded for the
    // spin box.
    const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : m_editor->document()->defaultFont().pointSizeF();
    m_fontSize->setValue(qRound(size));
    const QStringList families = f.fontFamilies().toStringList();
    // With no family in the format, the document's default family is shown.
    m_fontName->setCurrentFont(
        QFont(families.isEmpty() ? m_editor->document()->defaultFont().family() : families.first()));
    const Qt::Alignment a = block.alignment() & Qt::AlignHorizontal_Mask;
    // Left when the paragraph says nothing.
    const char* alignName = (a & Qt::AlignHCenter)   ? "CenterBtn"
                            : (a & Qt::AlignJustify) ? "JustifyBtn"
                            : (a & Qt::AlignRight)   ? "RightBtn"
                                                     : "LeftBtn";
    findChild<QToolButton*>(QString::fromLatin1(alignName))->setChecked(true);
    findChild<QToolButton*>(QStringLiteral("BulletsBtn"))->setChecked(cursor.currentList() != nullptr);
    const bool selected = cursor.hasSelection();
    // Copy and cut, on the bar and in the menu, are enabled only while text is selected.
    findChild<QToolButton*>(QStringLiteral("CopyBtn"))->setEnabled(selected);
    findChild<QToolButton*>(QStringLiteral("CutBtn"))->setEnabled(selected);
    m_copyItem->setEnabled(selected);
    m_cutItem->setEnabled(selected);
    m_updating = false;
}

void TfReportEditor::UpdateTextRect()
{
    QTextFrameFormat root = m_editor->document()->rootFrame()->frameFormat();
    // The 6-pixel document margins on each side match the ruler's offsets below. For example, a
    // viewport 500 wide gives a ruler text area 488 wide, starting at the frame width plus 6.
    root.setLeftMargin(6);
    root.setRightMargin(6);
    root.setTopMargin(0);
    root.setBottomMargin(0);
    m_editor->document()->rootFrame()->setFrameFormat(root);
    const int left = m_editor->frameWidth() + 6;
    m_ruler->SetTextArea(left, m_editor->viewport()->width() - 12);
}

// ---- files -----------------------------------------------------------------------------

bool TfReportEditor::confirmReplace()
{
    // An unmodified document is replaced without asking.
    return !m_editor->document()->isModified() || AskConfirm(LangTexts().UReport_ReplaceModified);
}

bool TfReportEditor::loadFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The error text is optional; a null pointer skips it.
        if (error)
            *error = file.errorString();
        return false;
    }
    return adopt(file.readAll(), error);
}

// Read into a document of its own first: a file that fails leaves the text as it was.
bool TfReportEditor::adopt(const QByteArray& rtf, QString* error)
{
    // Parented to the editor, so the document is not lost if the editor later drops it without
    // deleting it.
    auto* loaded = new QTextDocument(m_editor);
    if (!TRtfReader().Read(rtf, *loaded, error)) {
        delete loaded;
        return false;
    }
    // The loaded text keeps the editor's default font; UpdateTextRect then sets the new document's
    // margins.
    loaded->setDefaultFont(m_editor->document()->defaultFont());
    // The editor frees the document it replaces when that one is its own child.
    m_editor->setDocument(loaded);
    UpdateTextRect();
    // Cleared last, after the margin change, so a fresh load is not counted as modified.
    loaded->setModified(false);
    return true;
}

void TfReportEditor::NewClicked()
{
    if (!confirmReplace())
        return;
    m_fileName = kUntitled;
    setTitle(m_fileName);
    // Clearing keeps the current document; the format is then reset to the widget's font so typing
    // does not take the last format.
    m_editor->clear();
    m_editor->setReadOnly(false);
    QTextCharFormat f;
    f.setFont(m_editor->font());
    m_editor->setCurrentCharFormat(f);
    UpdateTextRect();
    m_editor->document()->setModified(false);
    RefreshBars();
}

void TfReportEditor::OpenClicked()
{
    if (!confirmReplace())
        return;
    const QString path = ChooseOpenFile(this, TFileKind::Report, tr("打开"), tr(kRtfFilter));
    if (path.isEmpty())
        return;
    QString why;
    if (!loadFile(path, &why)) {
        ShowError(LangTexts().Msg_FileReadErr + QLatin1Char('\n') + why);
        return;
    }
    m_fileName = path;
    setTitle(QFileInfo(path).fileName());
    m_editor->setReadOnly(false);
    m_editor->setFocus();
    RefreshBars();
}

void TfReportEditor::SaveClicked()
{
    // Always asks: an unpacked report must not be overwritten in place.
    m_fileName = kUntitled;
    // A file name without an extension gets .rtf added.
    QString path =
        ChooseSaveFile(this, TFileKind::Report, tr("保存"), ExperimentFileName(QStringLiteral("rtf")), tr(kRtfFilter));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rtf");
    SaveAs(path);
}

bool TfReportEditor::SaveAs(const QString& path)
{
    QString why;
    if (!TRtfWriter().WriteFile(*m_editor->document(), path, &why)) {
        ShowError(LangTexts().USaveError + QLatin1Char('\n') + why);
        return false;
    }
    // Only a successful write changes the file name and the title and clears the modified flag.
    m_fileName = path;
    setTitle(QFileInfo(path).fileName());
    m_editor->document()->setModified(false);
    m_editor->setFocus();
    return true;
}

bool TfReportEditor::LoadReportFile(const QString& path, QString* error)
{
    if (!loadFile(path, error))
        return false;
    setTitle(QFileInfo(path).fileName());
    // The title shows the file, while m_fileName stays untitled.
    m_fileName = kUntitled;
    RefreshBars();
    return true;
}

bool TfReportEditor::SaveReportFile(const QString& path, QString* error)
{
    // Unlike SaveAs, failures only go to the error text; no message is shown.
    if (!TRtfWriter().WriteFile(*m_editor->document(), path, error))
        return false;
    m_fileName = path;
    m_editor->document()->setModified(false);
    m_editor->setFocus();
    return true;
}

bool TfReportEditor::LoadContent(const QByteArray& rtf)
{
    return adopt(rtf, nullptr);
}

bool TfReportEditor::SaveContent(QIODevice& stream)
{
    const QByteArray bytes = TRtfWriter().Write(*m_editor->document());
    // True only when the writer's whole output went into the stream.
    return stream.write(bytes) == bytes.size();
}

void TfReportEditor::PrintClicked()
{
    ReportPrinter().Print(this, *m_editor->document(), m_fileName);
}

void TfReportEditor::FindClicked(bool withReplace)
{
    // The dialog's object name tells the find and replace kinds apart. A dialog of the other kind
    // is discarded and a new one is built.
    if (m_find && (m_find->objectName() == QLatin1String("ReplaceDialog")) != withReplace) {
        m_find->deleteLater();
        m_find = nullptr;
    }
    if (!m_find) {
        m_find = new TReportFindDialog(*m_editor, withReplace);
        m_find->setAttribute(Qt::WA_DeleteOnClose);
    }
    const QString selected = m_editor->textCursor().selectedText();
    // A selection becomes the search text; with none, the dialog keeps its last text.
    if (!selected.isEmpty())
        m_find->SetFindText(selected);
    m_find->show();
    m_find->raise();
}

void TfReportEditor::FindAgain()
{
    // With no dialog or no search text yet, the find dialog opens instead.
    if (!m_find || m_find->FindText().isEmpty()) {
        FindClicked(false);
        return;
    }
    if (!m_editor->find(m_find->FindText(), m_find->Flags()))
        QApplication::beep();
}

// ---- pictures, objects, drops ----------------------------------------------------------

void TfReportEditor::InsertImage(const QImage& image, const QByteArray& originalBytes, int maxWidth)
{
    if (image.isNull())
        return;
    // The counter gives each inserted picture its own resource name within the document.
    const QUrl name(QStringLiteral("qlx-picture://%1").arg(++m_imageCounter));
    // JPEG keeps its own bytes, so the report file holds them as they were.
    if (!originalBytes.isEmpty() && originalBytes.startsWith("\xFF\xD8"))
        m_editor->document()->addResource(QTextDocument::ImageResource, name, originalBytes);
    else
        m_editor->document()->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat f;
    f.setName(name.toString());
    qreal width = image.width();
    qreal height = image.height();
    // No picture is wider than the page's text: a photograph would print as a strip
    // across pages. Its pixels stay in the report.
    const int pageWidth = int(ReportPageTextWidth());
    // A maxWidth of 0 or less, or wider than the page, means the page's text width. For example, a
    // 1200×800 image with maxWidth 600 is shown at 600×400.
    if (maxWidth <= 0 || maxWidth > pageWidth)
        maxWidth = pageWidth;
    if (width > maxWidth) {
        height = height * maxWidth / width;
        width = maxWidth;
    }
    f.setWidth(width);
    f.setHeight(height);
    m_editor->textCursor().insertImage(f);
}

int TfReportEditor::textAreaWidth() const
{
    const QTextFrameFormat root = m_editor->document()->rootFrame()->frameFormat();
    // Left and right margins plus padding and border on both sides, all from the root frame.
    const qreal frame = root.leftMargin() + root.rightMargin() + 2 * (root.padding() + root.border());
    // The outline with its pictures is longer than the window: leave room for the
    // scroll bar that it brings.
    const QScrollBar* bar = m_editor->verticalScrollBar();
    const int barWidth =
        bar->isVisible() ? 0 : m_editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    // A little room for the caret after the picture, so that it does not wrap alone.
    return int(m_editor->viewport()->width() - barWidth - frame) - 2;
}

void TfReportEditor::InsertPicture(const QString& path)
{
    // An unreadable path is skipped with no message.
    if (!QFileInfo(path).isReadable())
        return;
    QByteArray bytes;
    const QImage image = ReadPictureFile(path, {}, &bytes);
    // Neither a picture nor one of a size a report can hold.
    if (image.isNull()) {
        ShowError(LangTexts().Msg_FileFmtErr);
        return;
    }
    InsertImage(image, bytes);
}

void TfReportEditor::InsertPictureClicked()
{
    const QString path = ChooseOpenFile(this, TFileKind::Picture, tr("插入图片"), tr(kPictureFilter));
    if (!path.isEmpty())
        InsertPicture(path);
}

// The system has no embedded objects: the chosen file goes in as a link to it.
void TfReportEditor::InsertObjectClicked()
{
    const QString path = ChooseOpenFile(this, TFileKind::Object, tr("插入对象"), tr("All Files (*)"));
    if (path.isEmpty())
        return;
    QTextCharFormat link = m_editor->currentCharFormat();
    link.setAnchor(true);
    link.setAnchorHref(QUrl::fromLocalFile(path).toString());
    // The link is drawn in the palette's link colour and underlined, so it looks like one.
    link.setForeground(palette().color(QPalette::Link));
    link.setFontUnderline(true);
    QTextCursor cursor = m_editor->textCursor();
    cursor.insertText(QFileInfo(path).fileName(), link);
    // The cursor's format is reset after the name, so text typed there does not carry on the link.
    cursor.setCharFormat(m_editor->currentCharFormat());
}

void TfReportEditor::FilesDropped(const QStringList& paths)
{
    QStringList files;
    // Folders and missing paths are dropped before anything is done.
    for (const QString& p : paths)
        if (QFileInfo(p).isFile())
            files << p;
    if (files.isEmpty())
        return;
    // A single dropped path is opened as the report itself, after the usual replace prompt.
    if (paths.size() == 1) {
        if (!confirmReplace())
            return;
        QString why;
        if (!loadFile(files.first(), &why)) {
            ShowError(LangTexts().Msg_FileReadErr + QLatin1Char('\n') + why);
            return;
        }
        m_fileName = files.first();
        setTitle(QFileInfo(files.first()).fileName());
        RefreshBars();
        return;
    }
    for (const QString& f : files) {
        // With several files, readable pictures go in as pictures and every other file becomes a
        // link named by its file name, followed by a space.
        if (QImageReader(f).canRead()) {
            InsertPicture(f);
        } else {
            QTextCharFormat link = m_editor->currentCharFormat();
            link.setAnchor(true);
            link.setAnchorHref(QUrl::fromLocalFile(f).toString());
            link.setFontUnderline(true);
            m_editor->textCursor().insertText(QFileInfo(f).fileName(), link);
            m_editor->textCursor().insertText(QStringLiteral(" "), m_editor->currentCharFormat());
        }
    }
}

// ---- the report's outline --------------------------------------------------------------

namespace {
// Shared by every editor; while it is invalid, BuildReport uses today's date.
QDate g_outlineDate;
}

void TfReportEditor::SetOutlineDate(const QDate& date)
{
    g_outlineDate = date;
}

void TfReportEditor::BuildReport()
{
    const TLanguageTexts& t = LangTexts();
    m_editor->clear();
    QTextDocument& doc = *m_editor->document();
    QTextCursor c(&doc);
    // The whole outline is one edit block, so a single undo removes it.
    c.beginEditBlock();
    bool first = true;
    // A new block comes before every line except the first, so the document does not start with an
    // empty paragraph.
    const auto line = [&](const QString& text) {
        if (!first)
            c.insertBlock();
        first = false;
        c.insertText(text);
    };
    // withGap adds one empty paragraph after its text.
    const auto withGap = [&](const QString& text) {
        line(text);
        line(QString());
    };
    withGap(t.UReport_Report);
    const QDate date = g_outlineDate.isValid() ? g_outlineDate : QDate::currentDate();
    line(t.UReport_Date + date.toString(QStringLiteral("yyyy-MM-dd")));
    withGap(t.UReport_Other);
    withGap(t.UReport_Back);
    withGap(t.UReport_Target);
    withGap(t.UReport_Device);
    withGap(t.UReport_Pic);
    withGap(t.UReport_Info);
    withGap(t.UReport_Show);
    withGap(t.UReport_Notice);
    withGap(t.UReport_Data);
    line(t.UReport_ResultPIC);
    line(QString());
    // The pictures go in at the editor's caret, which is placed after the last line written.
    m_editor->setTextCursor(c);
    // Layout pictures are as big as the window; they are shown within the text width.
    UpdateTextRect();
    const int fit = textAreaWidth();
    // The pictures are fitted to the visible text width. A width of 50 or less passes 0, which
    // means the page width.
    for (const QImage& picture : m_pictures)
        InsertImage(picture, {}, fit > 50 ? fit : 0);
    // The cursor is moved to the end so that the closing lines follow the pictures.
    c.movePosition(QTextCursor::End);
    line(QString());
    withGap(t.UReport_Result);
    line(t.UReport_Discuss);

    c.select(QTextCursor::Document);
    QTextCharFormat size;
    size.setFontPointSize(11);
    // Every character gets 11 points first; the title line is then raised to 20 points and
    // centred.
    c.mergeCharFormat(size);
    QTextCursor head(doc.begin());
    // The whole first block is selected, then only its text from start to end.
    head.select(QTextCursor::BlockUnderCursor);
    head.movePosition(QTextCursor::StartOfBlock);
    head.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat big;
    big.setFontPointSize(20);
    head.mergeCharFormat(big);
    QTextBlockFormat centred = head.blockFormat();
    centred.setAlignment(Qt::AlignHCenter);
    head.setBlockFormat(centred);
    c.endEditBlock();
    c.movePosition(QTextCursor::Start);
    m_editor->setTextCursor(c);
    // Typing at the start takes the format of the title block.
    m_editor->setCurrentCharFormat(doc.begin().charFormat());
    UpdateTextRect();
    RefreshBars();
}

} // namespace qlx
