// The programs' arguments are their own: Qt does not act on options among them.
#include "vcl/VclApplication.h"

#include <gtest/gtest.h>

#include <QStyle>

TEST(VclApplicationTest, QtIgnoresTheProgramsArguments)
{
    if (QCoreApplication::instance())
        GTEST_SKIP() << "needs a process of its own";
    // Each of these would change Qt: an unknown platform ends the process, -reverse flips the
    // layout direction, -style chooses the widget style.
    static char name[] = "tw_vcl_test", d[] = "-d", platform[] = "-platform", hallo[] = "Hallo",
                reverse[] = "-reverse", style[] = "-style", windows[] = "windows";
    static char* argv[] = {name, d, platform, hallo, reverse, style, windows, nullptr};
    static int argc = 7;
    auto* app = new TVclApplication(argc, argv);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_NE(QApplication::style()->name(), "windows");
    // The arguments stay as they were for the program.
    ASSERT_EQ(argc, 7);
    EXPECT_STREQ(argv[2], "-platform");
    EXPECT_STREQ(argv[6], "windows");
    delete app;
}
