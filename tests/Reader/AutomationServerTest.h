#pragma once
// The in-process tests of the automation server: a run of the reading program on an empty machine,
// in a COM apartment; the class object is revoked after each test.
#include "ReaderTest.h"

#include "AutomationServer.h"
#include "com/ComApi.h"

class AutomationServerTest : public ReaderRunTest {
protected:
    void SetUp() override
    {
        ReaderRunTest::SetUp();
        CoInitialize(nullptr);
    }
    void TearDown() override
    {
        EndAutomationServer();
        ReaderRunTest::TearDown();
    }
};
