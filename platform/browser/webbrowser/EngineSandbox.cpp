#include "browser/webbrowser/EngineSandbox.h"

#include <cerrno>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

SandboxChoice ChooseSandbox(const SandboxFacts& facts)
{
    if (facts.root)
        return {false, "the process runs as root"};
    if (!facts.userNamespaces)
        return {false, "the machine does not let the process make user namespaces"};
    return {true, ""};
}

namespace {

// The namespaces that the engine's sandbox puts a renderer into, tried in a child that ends at once.
bool CanMakeUserNamespaces()
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Only async-signal-safe calls here: the parent may have threads.
        if (unshare(CLONE_NEWUSER) != 0 || unshare(CLONE_NEWPID | CLONE_NEWNET) != 0)
            _exit(1);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

SandboxFacts ProbeSandbox()
{
    SandboxFacts facts;
    facts.root = geteuid() == 0;
    facts.userNamespaces = !facts.root && CanMakeUserNamespaces();
    return facts;
}
