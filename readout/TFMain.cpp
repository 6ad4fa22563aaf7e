// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "TSiphonSettings.h"
#include "base/TIniFile.h"
#include "base/TextCodec.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "widgets/TAccessibleNames.h"
#include "widgets/uFileDialogLook.h"

namespace qlx {

// Lets the read-out drive the window's progress bar through IProgressBar; the pointer is not
// owned, and the bar is a child of the window.
class TFMain::TBarAdapter : public IProgressBar {
public:
    explicit TBarAdapter(QProgressBar* bar)
        : m_bar(bar)
    { }
    void SetRange(int minimum, int maximum) override { m_bar->setRange(minimum, maximum); }
    int Maximum() const override { return m_bar->maximum(); }
    int Position() const override { return m_bar->value(); }
    void SetPosition(int position) override { m_bar->setValue(position); }

private:
    QProgressBar* m_bar;
};

// Lets the read-out set the file-name label through IFileNameLabel; the label is not owned.
class TFMain::TLabelAdapter : public IFileNameLabel {
public:
    explicit TLabelAdapter(QLabel* label)
        : m_label(label)
    { }
    QString Caption() const override { return m_label->text(); }
    void SetCaption(const QString& caption) override
    {
        m_label->setText(caption);
        m_label->repaint();
    }

private:
    QLabel* m_label;
};

TDragPanel::TDragPanel(QWidget* parent)
    : QFrame(parent)
{ }

void TDragPanel::mousePressEvent(QMouseEvent* event)
{
    // Other buttons get the frame's usual handling.
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    // Let the window manager move the window where it can; otherwise follow the mouse.
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_dragging = true;
    // The offset from the frame's top-left keeps the grab point under the cursor: pressing at
    // (500,300) with the frame at (450,280) gives (50,20), so a move to (600,400) places the
    // window at (550,380).
    m_offset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TDragPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - m_offset);
    else
        QFrame::mouseMoveEvent(event);
}

void TDragPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends a manual drag, whichever button it was.
    m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

// The order matters: buildForm creates bar and Label2 before the adapters wrap them, and
// LoadSettings supplies the indices and the language texts before they are used. Constructing
// TReadData opens the device at once and may show a connection warning.
TFMain::TFMain(std::unique_ptr<TCallDll> transport, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FMain"));
    buildForm();

    const TSiphonSettings settings = LoadSettings();
    m_barAdapter = std::make_unique<TBarAdapter>(bar);
    m_labelAdapter = std::make_unique<TLabelAdapter>(Label2);
    // Parented to the window, but deleted explicitly in the destructor so that the order of
    // teardown is fixed.
    m_readData = new TReadData(m_barAdapter.get(), m_labelAdapter.get(), std::move(transport), this);
    connect(m_readData, &TReadData::Done, this, &TFMain::EnableButtons);
    // Posted, so that the read loop has returned before the window goes.
    connect(m_readData, &TReadData::CloseRequested, this, &QWidget::close, Qt::QueuedConnection);
    LoadLanguageFile(settings.LanguageIndex);
    m_skin.SetSkin(settings.SkinIndex);
    // Only a non-light theme is set; for Light, SetSkin alone decides the look.
    if (ThemeOf(settings.ThemeIndex) != TTheme::Light)
        m_skin.SetTheme(ThemeOf(settings.ThemeIndex));

    // Centres the window on the primary screen's available area; with no screen the position is
    // left as it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFMain::~TFMain()
{
    // The translator is removed from the application before the unique_ptr frees it.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    // The read-out closes the device while the adapters it uses still exist.
    delete m_readData;
    // Cleared so that `reading()` and RetranslateUi see no read-out from here on.
    m_readData = nullptr;
}

void TFMain::buildForm()
{
    setFixedSize(kWidth, kHeight);

    RzPanel1 = new TDragPanel(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setAutoFillBackground(true);
    QPalette white = RzPanel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    RzPanel1->setPalette(white);
    RzPanel1->setFixedHeight(30);
    lblTitle = new QLabel(RzPanel1);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // The title label stays hidden, but RetranslateUi still gives it its text.
    lblTitle->hide();
    suiImageButton5 = new QToolButton(RzPanel1);
    suiImageButton5->setObjectName(QStringLiteral("suiImageButton5"));
    suiImageButton5->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    suiImageButton5->setAutoRaise(true);
    auto* titleRow = new QHBoxLayout(RzPanel1);
    titleRow->setContentsMargins(8, 2, 4, 2);
    titleRow->addWidget(lblTitle);
    titleRow->addStretch();
    titleRow->addWidget(suiImageButton5);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    // 0..100 is only the starting range: ReadAll may set it to the number of reports waiting.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);

    btnExport = new QPushButton(this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnClear = new QPushButton(this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnExit = new QPushButton(this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnExit);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 12, 20, 14);
    body->addWidget(Label2);
    body->addWidget(bar);
    body->addStretch();
    body->addLayout(buttons);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(RzPanel1);
    form->addLayout(body);

    connect(btnExport, &QPushButton::clicked, this, &TFMain::btnExportClick);
    connect(btnClear, &QPushButton::clicked, this, &TFMain::btnClearClick);
    connect(btnExit, &QPushButton::clicked, this, &TFMain::btnExitClick);
    connect(suiImageButton5, &QToolButton::clicked, this, &TFMain::suiImageButton5Click);
    // Runs last because it fills in every widget created above; m_readData is still null here, so
    // Label2 gets its default text.
    RetranslateUi();
}

void TFMain::RetranslateUi()
{
    setWindowTitle(tr("导出向导"));
    lblTitle->setText(tr("实验数据导出工具"));
    // The label shows the run being written once an export has begun.
    if (!m_readData || !m_readData->IsBusy())
        Label2->setText(tr("文件名："));
    btnExport->setText(tr("导出"));
    btnClear->setText(tr("清除"));
    // The title bar's close button shows only its picture: its hint names it, for the
    // mouse and for a screen reader.
    suiImageButton5->setToolTip(tr("关闭"));
    btnExit->setText(tr("退出"));
}

void TFMain::changeEvent(QEvent* event)
{
    // Installing or removing a translator posts LanguageChange, which refreshes every text.
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QWidget::changeEvent(event);
}

void TFMain::LoadLanguageFile(int languageIndex)
{
    // Qt's own texts follow the dispatcher language of the chosen index.
    m_qtTranslation.Install(SiphonDispatcherLanguage(languageIndex));
    TAccessibleNames::Install();
    // "readData.sib" names the compiled form translation of each dispatcher language;
    // Chinese is the language the form is written in.
    const QString sib = Globals().AppDir + QStringLiteral("Lang/readData.sib");
    // Without the file the form keeps the texts it is written in.
    if (!QFile::exists(sib)) {
        ShowWarning(QStringLiteral("File Not Exist: ") + sib);
        return;
    }
    const int language = SiphonDispatcherLanguage(languageIndex);
    // The key is the dispatcher language number: index 2 looks up key "3" in [Translations]; an
    // empty value keeps the current texts.
    const QString qm = TIniFile(sib).ReadString(QStringLiteral("Translations"), QString::number(language), QString());
    if (qm.isEmpty())
        return;
    // The settings file is anyone's to edit: a name that leads out of the language
    // folder is not loaded, and the form keeps the language it is written in.
    const QString folder = QDir::cleanPath(QFileInfo(sib).absolutePath());
    const QString path = QDir::cleanPath(folder + u'/' + qm);
    // A value such as "../x.qm" cleans to a path outside the folder and fails this prefix test.
    if (!path.startsWith(folder + u'/')) {
        m_translator.reset();
        RetranslateUi();
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    // A file that will not load leaves any earlier translator in place.
    if (!translator->load(path))
        return;
    // Installed first, then owned by m_translator, which keeps it alive while installed.
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    RetranslateUi();
}

bool TFMain::reading() const
{
    return m_readData && m_readData->IsBusy();
}

void TFMain::setButtonsEnabled(bool enabled)
{
    btnExport->setEnabled(enabled);
    btnClear->setEnabled(enabled);
    btnExit->setEnabled(enabled);
    // The title bar's close button is disabled along with the rest, so a read cannot be
    // interrupted from there.
    suiImageButton5->setEnabled(enabled);
}

void TFMain::EnableButtons()
{
    setButtonsEnabled(true);
}

QString TFMain::chooseFolder()
{
    QFileDialog dialog(this, LangTexts().Siphon_Export, QDir::homePath());
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    FitFileDialogPlaces(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void TFMain::btnExportClick()
{
    // The enabled check also stops direct calls made while the buttons are disabled.
    if (reading() || !btnExport->isEnabled())
        return;
    const QString folder = chooseFolder();
    // Checked again because the folder dialog runs its own event loop, and a read may have started
    // meanwhile.
    if (folder.isEmpty() || reading())
        return;
    setButtonsEnabled(false);
    // The buttons come back through TReadData's Done signal, which is connected to EnableButtons.
    m_readData->StartExport(folder.endsWith(u'/') ? folder : folder + u'/');
}

void TFMain::btnClearClick()
{
    if (reading() || !btnClear->isEnabled())
        return;
    if (!AskConfirm(LangTexts().Siphon_Clear) || reading())
        return;
    setButtonsEnabled(false);
    // ClearDevice reads to the end before it returns, so the buttons are enabled again straight
    // after, whatever its result.
    m_readData->ClearDevice();
    EnableButtons();
}

void TFMain::btnExitClick()
{
    // Goes through closeEvent, so a running read still keeps the window open.
    close();
}

void TFMain::suiImageButton5Click()
{
    close();
}

void TFMain::closeEvent(QCloseEvent* event)
{
    // The read loop runs inside this window's message processing: closing now would
    // pull the window out from under it.
    if (reading()) {
        // The ignored close leaves the window open; after an export that sent its command, the
        // queued CloseRequested closes it.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace qlx
