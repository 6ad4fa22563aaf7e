// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/TScriptedSeams.h"

using namespace qlx;

// The scripted seam hands out its queued answers in order, one list per kind. Both file dialogs
// draw from the same files list, so open gets a.qlx and save gets b.qlx. Once a list is used up,
// the next call acts as cancelled, giving an empty name or no value.
TEST(Seams, ScriptedAnswersInOrderThenCancel)
{
    TScriptedSeams seams;
    seams.files = {QStringLiteral("/tmp/a.qlx"), QStringLiteral("/tmp/b.qlx")};
    seams.texts.append(QStringLiteral("name"));
    seams.ints.append(500);

    EXPECT_EQ(FileDialogs().GetOpenFileName(nullptr, QStringLiteral("Open"), {}, {}), QStringLiteral("/tmp/a.qlx"));
    EXPECT_EQ(FileDialogs().GetSaveFileName(nullptr, QStringLiteral("Save"), {}, {}), QStringLiteral("/tmp/b.qlx"));
    EXPECT_TRUE(FileDialogs().GetOpenFileName(nullptr, QStringLiteral("Open"), {}, {}).isEmpty());
    EXPECT_EQ(InputBoxes().GetText(nullptr, QStringLiteral("T"), {}, {}),
              std::optional<QString>(QStringLiteral("name")));
    EXPECT_FALSE(InputBoxes().GetText(nullptr, QStringLiteral("T"), {}, {}).has_value());
    // An answer outside the box's range is clamped as the real box would.
    EXPECT_EQ(InputBoxes().GetInt(nullptr, QStringLiteral("I"), {}, 1, 1, 100), std::optional<int>(100));
    // Every call is recorded: three file dialogs, two text boxes and one number box make six
    // entries, and the second of them is the save.
    ASSERT_EQ(seams.asked.size(), 6);
    EXPECT_EQ(seams.asked[1].kind, QStringLiteral("save"));
}

// A scripted seam installs itself while it lives and puts the previous modal seam back when it is
// destroyed, as the pointer check after its scope shows.
TEST(Seams, ModalDialogAnsweredByTestAndSeamsRestoredAfterwards)
{
    IModalDialogs* before = &ModalDialogs();
    {
        TScriptedSeams seams;
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("dlgName"));
        auto* edit = new QLineEdit(&dialog);
        edit->setObjectName(QStringLiteral("edName"));
        // The handler fills in the dialog as a user would, and its return value becomes
        // ExecModal's result. The recorded caption is the dialog's object name.
        seams.onModal = [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("x"));
            return int(QDialog::Accepted);
        };
        EXPECT_EQ(ExecModal(dialog), QDialog::Accepted);
        EXPECT_EQ(edit->text(), QStringLiteral("x"));
        ASSERT_EQ(seams.asked.size(), 1);
        EXPECT_EQ(seams.asked[0].caption, QStringLiteral("dlgName"));
        // Without a handler a dialog is cancelled.
        seams.onModal = nullptr;
        EXPECT_EQ(ExecModal(dialog), QDialog::Rejected);
    }
    EXPECT_EQ(&ModalDialogs(), before);
}

// The program's own input boxes run their prompt through the modal seam, so a test
// that answers only modal dialogs answers them too.
TEST(Seams, DefaultInputBoxesUseThePromptThroughTheModalSeam)
{
    struct TypeIntoPrompt : IModalDialogs {
        // The prompt shows one editor for text and another for numbers. Whichever is visible gets
        // the answer, then OK is pressed, and the dialog's own result is returned, so the prompt
        // itself decides whether the answer is accepted.
        int Exec(QDialog& dialog) override
        {
            auto* edit = dialog.findChild<QLineEdit*>(
                dialog.findChild<QLineEdit*>(QStringLiteral("StrEdit"))->isVisibleTo(&dialog)
                    ? QStringLiteral("StrEdit")
                    : QStringLiteral("numedit"));
            edit->setText(answer);
            dialog.findChild<QPushButton*>(QStringLiteral("btnok"))->click();
            return dialog.result();
        }
        QString answer;
    } modal;
    SetModalDialogs(&modal);
    // The surrounding spaces are expected to be trimmed from the returned text.
    modal.answer = QStringLiteral("  实验一  ");
    EXPECT_EQ(InputBoxes().GetText(nullptr, QStringLiteral("c"), QStringLiteral("p"), QString()),
              std::optional<QString>(QStringLiteral("实验一")));
    modal.answer = QStringLiteral("12");
    // Unlike the scripted seam, the real prompt gives no value at all for 12, which lies outside 1
    // to 10, instead of clamping it.
    EXPECT_EQ(InputBoxes().GetInt(nullptr, QStringLiteral("c"), QStringLiteral("p"), 1, 1, 10), std::nullopt);
    modal.answer = QStringLiteral("7");
    EXPECT_EQ(InputBoxes().GetInt(nullptr, QStringLiteral("c"), QStringLiteral("p"), 1, 1, 10), std::optional<int>(7));
    // Clears the local seam before `modal` goes out of scope, so no later call reaches it.
    SetModalDialogs(nullptr);
}
