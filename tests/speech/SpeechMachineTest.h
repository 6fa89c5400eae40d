#pragma once
// A test on a fresh machine with the whole speech installation (tonwick-setup), in the widget
// application the control's events need, on a COM-initialised thread.
#include "com/ComApi.h"
#include "support/TestApplication.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

// The application and COM, for the tests of the control.
inline void UseSpeechControl()
{
    EnsureApplication();
    CoInitialize(nullptr);
}

class SpeechMachineTest : public ::testing::Test, public TestMachine {
protected:
    static void SetUpTestSuite() { UseSpeechControl(); }
    void SetUp() override { ASSERT_TRUE(Install()); }
};
