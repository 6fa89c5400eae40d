// The choice of the web engine's sandbox from what the machine offers, and the probe of this one.
#include "browser/webbrowser/EngineSandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

TEST(EngineSandbox, IsOffOnlyWhereTheMachineCannotSetItUp)
{
    struct Case {
        const char* name;
        SandboxFacts facts;
        bool on;
        std::string reason;
    };
    const Case cases[] = {
        {"a user with namespaces", {false, true}, true, ""},
        {"a user without namespaces", {false, false}, false, "user namespaces"},
        {"root with namespaces", {true, true}, false, "root"},
        {"root without namespaces", {true, false}, false, "root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SandboxChoice choice = ChooseSandbox(c.facts);
        EXPECT_EQ(choice.on, c.on);
        if (c.on) {
            EXPECT_STREQ(choice.reason, "");
        } else {
            EXPECT_NE(std::string(choice.reason).find(c.reason), std::string::npos) << choice.reason;
        }
    }
}

TEST(EngineSandbox, ProbeSeesWhoRunsIt)
{
    const SandboxFacts facts = ProbeSandbox();
    EXPECT_EQ(facts.root, geteuid() == 0);
    // For root the namespaces are not tried: its sandbox is off anyway.
    if (facts.root) {
        EXPECT_FALSE(facts.userNamespaces);
    }
}

} // namespace
