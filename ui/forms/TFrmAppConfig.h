// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>

class QComboBox;
class QLabel;
class QPushButton;

namespace qlx {

class TSkinController;

// The settings dialog: collector, language, skin and colour theme. A skin or theme
// change is previewed at once and undone when the dialog ends without OK. OK writes the user's setup.ini
// and tells the caller whether the change needs a restart (collector or language).
class TFrmAppConfig : public QDialog {
    Q_OBJECT
public:
    // `skin` is the language module's skin controller (null: no preview).
    explicit TFrmAppConfig(TSkinController* skin, QWidget* parent = nullptr);
    ~TFrmAppConfig() override;

    bool RestartNeeded() const { return m_restartNeeded; }

    QComboBox* cbInterface = nullptr;
    QLabel* lblTablet = nullptr;
    QComboBox* cbLanguage = nullptr;
    QComboBox* cbSkin = nullptr;
    QComboBox* cbTheme = nullptr;
    QLabel* Image = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void drawCollectorPicture();
    void skinChanged(int row);
    void themeChanged(int row);
    void okClicked();

    TSkinController* m_skin;
    QList<QPixmap> m_images; // ImageList_Standard
    int m_openedInterface = 1;
    int m_openedLanguage = 0;
    bool m_restartNeeded = false;
};

} // namespace qlx
