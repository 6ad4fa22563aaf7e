// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TReadData.h"

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"

namespace qlx {

namespace {

// Marks the read-out busy for the lifetime of a read.
class BusyScope {
public:
    explicit BusyScope(bool& busy)
        : m_busy(busy)
    {
        m_busy = true;
    }
    ~BusyScope() { m_busy = false; }

private:
    bool& m_busy;
};

} // namespace

TReadData::TReadData(IProgressBar* progressBar, IFileNameLabel* fileNameLabel, std::unique_ptr<TCallDll> transport,
                     QObject* owner)
    : QObject(owner)
    , m_usb(std::make_unique<TUSB>(progressBar, std::move(transport)))
{
    m_usb->OnName = [this](TUSB* sender, const QString& name) { ShowFileName(sender, name); };
    if (!m_usb->Open()) {
        ShowWarning(LangTexts().Siphon_ConnError);
        return;
    }
    m_label = fileNameLabel;
    if (m_label)
        m_designCaption = m_label->Caption();
}

TReadData::~TReadData()
{
    m_usb->Close();
}

void TReadData::StartExport(const QString& folder)
{
    QString withSlash = folder;
    if (!withSlash.endsWith(u'/'))
        withSlash += u'/';
    m_usb->SetFolder(withSlash);
    Export();
}

void TReadData::Export()
{
    // The read loop processes window messages; a click that arrives meanwhile must not
    // start a second read on top of this one.
    if (m_busy)
        return;
    bool sent = false;
    {
        BusyScope busy(m_busy);
        m_usb->SetProgressFlag(false);
        m_usb->SetDataMode(5);
        m_usb->BeginReadOut(true);
        if (!m_usb->SendCommand(QStringLiteral("020A"))) {
            ShowWarning(LangTexts().Siphon_CMDError);
        } else {
            sent = true;
            DelayWithMessages(m_startDelayMs);
            m_usb->ReadAll();
            // Runs announced but not all received, or no answer at all: the files
            // written so far stay, but the user must know the export is incomplete.
            if (!m_usb->ReadOutComplete())
                ShowWarning(LangTexts().Siphon_ReadError);
        }
    }
    Q_EMIT Done();
    if (sent)
        Q_EMIT CloseRequested();
}

bool TReadData::ClearDevice()
{
    if (m_busy)
        return false;
    BusyScope busy(m_busy);
    if (!m_usb->SendCommand(QStringLiteral("020B"))) {
        ShowWarning(LangTexts().Siphon_CMDError);
        return false;
    }
    m_usb->BeginReadOut(false);
    m_usb->ReadAll();
    return true;
}

void TReadData::ShowFileName(TUSB*, const QString& name)
{
    if (m_label)
        m_label->SetCaption(QStringLiteral(" ") + name + QStringLiteral(".zqv"));
}

} // namespace qlx
