#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include "TScriptedSeams.h"

using namespace qlx;

TEST(Seams, ScriptedAnswersInOrderThenCancel)
{
    TScriptedSeams seams;
    seams.files = {QStringLiteral("/tmp/a.qlx"), QStringLiteral("/tmp/b.qlx")};
    seams.texts.append(QStringLiteral("name"));
    seams.ints.append(500);

    EXPECT_EQ(FileDialogs().GetOpenFileName(nullptr, QStringLiteral("Open"), {}, {}), QStringLiteral("/tmp/a.qlx"));
    EXPECT_EQ(FileDialogs().GetSaveFileName(nullptr, QStringLiteral("Save"), {}, {}), QStringLiteral("/tmp/b.qlx"));
    EXPECT_TRUE(FileDialogs().GetOpenFileName(nullptr, QStringLiteral("Open"), {}, {}).isEmpty());
    EXPECT_EQ(InputBoxes().GetText(nullptr, QStringLiteral("T"), {}, {}), std::optional<QString>(QStringLiteral("name")));
    EXPECT_FALSE(InputBoxes().GetText(nullptr, QStringLiteral("T"), {}, {}).has_value());
    // An answer outside the box's range is clamped as the real box would.
    EXPECT_EQ(InputBoxes().GetInt(nullptr, QStringLiteral("I"), {}, 1, 1, 100), std::optional<int>(100));
    ASSERT_EQ(seams.asked.size(), 6);
    EXPECT_EQ(seams.asked[1].kind, QStringLiteral("save"));
}

TEST(Seams, ModalDialogAnsweredByTestAndSeamsRestoredAfterwards)
{
    IModalDialogs* before = &ModalDialogs();
    {
        TScriptedSeams seams;
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("dlgName"));
        auto* edit = new QLineEdit(&dialog);
        edit->setObjectName(QStringLiteral("edName"));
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
