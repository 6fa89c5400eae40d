// tonwick-setup [--root DIR] [--without NAME ...]: installs the emulated machine in its root.
#include "base/CommandLine.h"
#include "base/Environment.h"
#include "base/FileLock.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "registry/HiveFiles.h"
#include "registry/Registry.h"
#include "setup/Component.h"
#include "setup/SetupFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

namespace {

// Checks the command line against the registered components, settles the machine root and exports
// it as TONWICK_ROOT, takes the machine lock, and creates the root folders and the user and
// classes hives. It then runs each selected component in order. The first failure ends the run
// with 1, and a bad argument prints the usage and gives 2. The lock sits in an optional, so it can
// be taken inside the try block yet last until main returns.
constexpr int kUsageError = 2;
constexpr int kInstallError = 1;

void PrintUsage(FILE* out, const std::vector<SetupComponent>& components)
{
    std::fprintf(out, "usage: tonwick-setup [--root DIR] [--without NAME ...]\n"
                      "Installs the emulated machine in DIR (default: $TONWICK_ROOT, else "
                      "$XDG_DATA_HOME/tonwick, else ~/.local/share/tonwick).\ncomponents:\n");
    for (const SetupComponent& c : components)
        std::fprintf(out, "  %-12s %s\n", c.name.c_str(), c.description.c_str());
}

int UsageError(const std::string& message, const std::vector<SetupComponent>& components)
{
    std::fprintf(stderr, "tonwick-setup: %s\n", message.c_str());
    PrintUsage(stderr, components);
    return kUsageError;
}

} // namespace

int main(int argc, char** argv)
{
    SetProcessArguments(argc, argv);
    const std::vector<SetupComponent> components = SetupComponents();
    std::set<AnsiString> known;
    for (const SetupComponent& c : components)
        if (!known.insert(c.name).second) {
            std::fprintf(stderr, "tonwick-setup: the component '%s' is registered twice\n", c.name.c_str());
            return kInstallError;
        }

    AnsiString root;
    std::set<AnsiString> without;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // value consumes the next argument by advancing i, so the loop skips it. At the end of
        // argv it returns null and i does not move.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout, components);
            return 0;
        } else if (arg == "--root") {
            const char* dir = value();
            // An empty folder is refused here, while a --without name is checked only against the
            // registered names.
            if (!dir || !*dir)
                return UsageError("--root needs a folder", components);
            root = dir;
        } else if (arg == "--without") {
            const char* name = value();
            if (!name)
                return UsageError("--without needs a component name", components);
            if (!known.count(name))
                return UsageError("unknown component '" + std::string(name) + "'", components);
            without.insert(name);
        } else {
            return UsageError("unknown argument '" + arg + "'", components);
        }
    }

    // The registry and every component find the machine through TONWICK_ROOT.
    if (root.empty())
        root = TonwickRoot();
    std::error_code ec;
    // The root is made absolute and normalized. For example, 'm/../x/' run from /home/u becomes
    // '/home/u/x/', and the loop below removes the trailing '/'.
    root = std::filesystem::absolute(root, ec).lexically_normal().string();
    // Removing trailing slashes keeps root + "/windows" to a single separator. The size check
    // leaves "/" itself intact.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    setenv("TONWICK_ROOT", root.c_str(), 1);

    SetupContext context;
    context.root = root;
    context.windowsFolder = root + "/windows";
    context.programFolder = ProgramFolder();
    for (const SetupComponent& c : components)
        if (!without.count(c.name))
            context.components.insert(c.name);

    // The machine's lock, held until the end: runs on one root take their turns, every component
    // of another run waits for this one's.
    std::optional<FileLock> machineLock;
    try {
        // The root must exist before the lock file inside it can be opened.
        EnsureFolder(root);
        machineLock.emplace(root + "/.setup.lock", [&root] {
            TW_TRACE(setup, "another tonwick-setup works on %s; waiting for it", root.c_str());
        });
        EnsureFolder(root + "/registry");
        EnsureFolder(context.windowsFolder);
        for (HKEY hive : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
            LONG rc = CreateHiveFile(hive);
            // ERROR_BADDB gets its own message telling the user to repair or remove the hive file.
            // Any other code that is not success is reported as a write failure.
            if (rc == ERROR_BADDB)
                throw Exception("the hive " + HiveFilePath(hive) + " cannot be parsed; repair or remove it");
            if (rc != ERROR_SUCCESS)
                throw Exception("cannot write the hive " + HiveFilePath(hive));
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "tonwick-setup: %s\n", e.Message.c_str());
        return kInstallError;
    }

    // The components are already sorted, so sapi (100) installs before directss (110), which
    // registers the module that sapi placed, and config (kSetupOrderLast) runs after all of them.
    for (const SetupComponent& c : components) {
        if (!context.Installs(c.name))
            continue;
        std::printf("tonwick-setup: %s (%s)\n", c.name.c_str(), c.description.c_str());
        try {
            c.install(context);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tonwick-setup: the component '%s' failed: %s\n", c.name.c_str(), e.what());
            return kInstallError;
        }
    }
    std::printf("tonwick-setup: the machine in %s is ready\n", root.c_str());
    return 0;
}
