#pragma once
// Whether the web engine's renderers run in Chromium's sandbox. The pages are whatever a user asks
// for ("-wget" loads any address), so the sandbox stays on wherever the machine can set it up.

// What the machine offers the sandbox.
struct SandboxFacts {
    bool root = false;           // the process runs as root (effective user 0)
    bool userNamespaces = false; // it can make a process in a new user, PID and network namespace
};

struct SandboxChoice {
    bool on = false;
    const char* reason = ""; // why it is off; "" when it is on
};

// The sandbox needs an unprivileged user namespace (the engine has no setuid helper), and
// Chromium refuses to run it as root.
SandboxChoice ChooseSandbox(const SandboxFacts& facts);

// The facts of this process and machine: a child process tries the namespaces.
SandboxFacts ProbeSandbox();
