// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFrame>
#include <QPoint>
#include <QString>
#include <QTranslator>
#include <QWidget>

#include <memory>

#include "TReadData.h"
#include "engine/device/TCallDll.h"
#include "widgets/TQtTranslation.h"
#include "widgets/TSkinController.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace qlx {

// The title panel: dragging it moves the borderless window.
class TDragPanel : public QFrame {
    Q_OBJECT
public:
    explicit TDragPanel(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    QPoint m_offset;
};

// Siphon's window: a small always-on-top window with the file-name label, a progress
// bar and the Export, Clear and Exit buttons.
class TFMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 479;
    static constexpr int kHeight = 194;

    // The transport is the program folder's libPortlink.so unless one is given.
    explicit TFMain(std::unique_ptr<TCallDll> transport = nullptr, QWidget* parent = nullptr);
    ~TFMain() override;

    void EnableButtons();
    TReadData* ReadData() const { return m_readData; }

    void btnExportClick();
    void btnClearClick();
    void btnExitClick();
    void suiImageButton5Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class TBarAdapter;
    class TLabelAdapter;

    void buildForm();
    void RetranslateUi();
    void LoadLanguageFile(int languageIndex);
    void setButtonsEnabled(bool enabled);
    bool reading() const;
    QString chooseFolder();

    TDragPanel* RzPanel1 = nullptr;
    QLabel* lblTitle = nullptr;
    QToolButton* suiImageButton5 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnExit = nullptr;

    std::unique_ptr<TBarAdapter> m_barAdapter;
    std::unique_ptr<TLabelAdapter> m_labelAdapter;
    TReadData* m_readData = nullptr;
    std::unique_ptr<QTranslator> m_translator;
    TQtTranslation m_qtTranslation;
    TSkinController m_skin;
};

} // namespace qlx
