/*
 * One application object, made on first use, lives across tests, while each test gets its own
 * Application, deleted in TearDown.
 */
#include "support/TestApplication.h"

#include "vcl/VclApplication.h"

#include <cerrno>

namespace {

TVclApplication* TheApplication = nullptr;

} // namespace

TVclApplication& EnsureApplication()
{
    // Static so that argc and argv stay valid for as long as the application object made from
    // them.
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    if (!TheApplication)
        TheApplication = new TVclApplication(argc, argv);
    return *TheApplication;
}

void EndApplication()
{
    delete TheApplication;
    TheApplication = nullptr;
}

void ApplicationTest::SetUp()
{
    EnsureApplication();
    Application = new TApplication(nullptr);
}

void ApplicationTest::TearDown()
{
    delete Application;
    Application = nullptr;
    QCoreApplication::processEvents(); // leftover releases and timers of this test
}
