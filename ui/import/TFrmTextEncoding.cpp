// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmTextEncoding.h"

#include "engine/storeddata/uTextGuess.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qlx {

namespace {

// Enough of the file to judge by, cut at a line end so that the last line is whole.
QByteArray sampleOf(const QByteArray& bytes)
{
    // Files of up to 4096 bytes are returned whole; only longer ones are cut.
    constexpr qsizetype kSample = 4096;
    if (bytes.size() <= kSample)
        return bytes;
    QByteArray sample = bytes.left(kSample);
    // The search runs over the 4096-byte sample only, so the cut lands on the last line end inside
    // it.
    const qsizetype end = sample.lastIndexOf('\n');
    // Two-byte text keeps its pairs whole.
    if (end > 0)
        sample.truncate(end + 1 + (end + 1 < bytes.size() && bytes[end + 1] == '\0' ? 1 : 0));
    return sample;
}

} // namespace

// Only the sample is kept, not the whole file, and every change of choice decodes it again.
TFrmTextEncoding::TFrmTextEncoding(const QByteArray& bytes, const QByteArray& guess, QWidget* parent)
    : QDialog(parent)
    , m_sample(sampleOf(bytes))
{
    setObjectName(QStringLiteral("FrmTextEncoding"));
    setWindowTitle(tr("文本编码"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(tr("无法确定这个文件的文本编码。请选择一种编码，使下面的文字显示正确："), this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("cbEncoding"));
    // Each item shows the display name and carries the encoding's own name as its data, which
    // Encoding() reads back.
    for (const QByteArray& encoding : GuessableEncodings())
        m_choice->addItem(DisplayName(encoding), encoding);
    // findData gives -1 when the guess is not in the list, so the first entry is chosen instead.
    m_choice->setCurrentIndex(std::max(0, m_choice->findData(guess)));
    layout->addWidget(m_choice);
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("memoPreview"));
    m_preview->setReadOnly(true);
    // Only shown: Tab goes on to the buttons rather than into the text.
    m_preview->setTabChangesFocus(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_preview, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton* cancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_choice, &QComboBox::currentIndexChanged, this, &TFrmTextEncoding::ShowPreview);
    // The index was set before the signal was connected, so the first preview has to be drawn
    // here.
    ShowPreview();
    resize(480, 320);
}

QByteArray TFrmTextEncoding::Encoding() const
{
    return m_choice->currentData().toByteArray();
}

QString TFrmTextEncoding::DisplayName(const QByteArray& encoding)
{
    if (encoding == "UTF-8")
        return tr("UTF-8 (Unicode)");
    if (encoding == "UTF-16LE")
        return tr("UTF-16 LE (Unicode, Windows)");
    if (encoding == "UTF-16BE")
        return tr("UTF-16 BE (Unicode)");
    if (encoding == "GB18030")
        return tr("GB18030 (简体中文)");
    if (encoding == "windows-1251")
        return tr("Windows-1251 (西里尔文)");
    if (encoding == "ISO-8859-1")
        return tr("Latin-1 (西欧)");
    // An encoding without its own name here is shown by its raw name.
    return QString::fromLatin1(encoding);
}

void TFrmTextEncoding::ShowPreview()
{
    // Only the sample is decoded, so the preview shows the first lines of the file and never the
    // whole file.
    m_preview->setPlainText(DecodeTextWith(m_sample, Encoding()));
}

} // namespace qlx
