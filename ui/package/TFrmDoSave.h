// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The save dialog of an experiment: the experiment's name, whether it is saved as a
// template (settings only), and for a template an experiment guide converted from a
// word-processor document. OK asks for the package file and runs the conversion.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qlx {

class TFrmDoSave : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDoSave(QWidget* parent = nullptr);

    // Set by the caller before showing.
    void SetHasGuide(bool hasGuide) { m_hasGuide = hasGuide; }
    void SetExperimentName(const QString& name);

    // Results: the package file (empty when cancelled), the trimmed name, the template
    // choice and a guide converted in this save.
    QString PackageFile() const { return m_packageFile; }
    QString ExperimentName() const;
    bool IsTemplate() const;
    bool GuideConverted() const { return m_converted; }
    QString GuideFolder() const { return m_guideFolder; }
    QStringList GuideFiles() const { return m_guideFiles; }

    QLineEdit* edtName = nullptr;
    QLineEdit* EdtHelp = nullptr;
    QPushButton* btnOpen = nullptr;
    QCheckBox* RzCheckBox1 = nullptr;
    QPushButton* RzBitBtn1 = nullptr;
    QPushButton* RzBitBtn2 = nullptr;

private:
    void templateToggled(bool on);
    void openClicked();
    void okClicked();
    void cancelClicked();
    // False when there is no converter: the dialog stays open.
    bool convertGuide();
    void forgetGuide();

    bool m_hasGuide = false;
    QString m_packageFile;
    bool m_converted = false;
    QString m_guideFolder;
    QStringList m_guideFiles;
};

} // namespace qlx
