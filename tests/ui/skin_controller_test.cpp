// Windows wear the chosen skin as they are first shown; the start window "fMain"
// keeps its own look, and windows already shown follow a change of skin.

#include <gtest/gtest.h>

#include <QDialog>
#include <QMainWindow>

#include "TSkinController.h"
#include "TestSupport.h"
#include "uGlobal.h"

namespace {

using namespace qlx;

class SkinControllerTest : public ::testing::Test {
protected:
    void SetUp() override { scope.globals().AppDir = qlxtest::sourceDir() + QStringLiteral("/resources/"); }
    TGlobalsScope scope;
};

TEST_F(SkinControllerTest, ShownWindowsWearTheSkinExceptTheExcludedOne)
{
    TSkinController skin;
    skin.Exclude(QStringLiteral("fMain"));
    ASSERT_TRUE(skin.SetSkin(0));
    ASSERT_FALSE(skin.StyleSheet().isEmpty());

    QDialog dialog;
    QMainWindow start;
    start.setObjectName(QStringLiteral("fMain"));
    EXPECT_TRUE(dialog.styleSheet().isEmpty()) << "nothing happens before a window is shown";
    dialog.show();
    start.show();
    EXPECT_EQ(dialog.styleSheet(), skin.StyleSheet());
    EXPECT_TRUE(start.styleSheet().isEmpty());

    ASSERT_TRUE(skin.SetSkin(2));
    EXPECT_EQ(dialog.styleSheet(), skin.StyleSheet()) << "a shown window follows the new skin";
    EXPECT_TRUE(start.styleSheet().isEmpty());
}

TEST_F(SkinControllerTest, AMissingSkinFileLeavesWindowsAlone)
{
    scope.globals().AppDir = QStringLiteral("/nonexistent/");
    TSkinController skin;
    EXPECT_FALSE(skin.SetSkin(1));
    QDialog dialog;
    dialog.show();
    EXPECT_TRUE(dialog.styleSheet().isEmpty());
}

} // namespace
