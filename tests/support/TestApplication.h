#pragma once
// The Qt application of a test process and a fresh class-library Application per test.
#include "support/WaitUntil.h"

#include "vcl/Forms.h"

#include <gtest/gtest.h>

class TVclApplication;

// The process's one TVclApplication, made on the first call (named after the test program).
TVclApplication& EnsureApplication();
// Deletes it, for a suite that ends the display the application is connected to.
void EndApplication();

// A test with a fresh Application, deleted after the test with the events it left.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
