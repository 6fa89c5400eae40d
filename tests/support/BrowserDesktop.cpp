/*
 * Builds a desktop for browser tests and drives it from outside through child processes. The
 * constructor must run first: it starts the AT-SPI bus, switches accessibility on, optionally
 * starts openbox, and writes a Firefox profile. Start forks every long-lived child into a process
 * group of its own, with its output logged in folder_. Stop can then end each group, and it runs
 * both from the destructor and when the constructor fails. OpenBrowser starts Firefox once and
 * opens later pages as new windows of it, found with xdotool and, if asked, confirmed loaded on
 * the accessibility bus.
 */
#include "support/BrowserDesktop.h"

#include "support/Files.h"
#include "support/NamePattern.h"
#include "support/WaitUntil.h"

#include <atspi/atspi.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Written as the profile's user.js. It turns off first-run pages, update checks, reporting and
// network probes, and keeps accessibility allowed.
const char* const Preferences = R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.newtab.preload", false);
user_pref("browser.newtabpage.enabled", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("browser.warnOnQuit", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.enabled", false);
user_pref("app.update.auto", false);
user_pref("app.normandy.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("accessibility.force_disabled", 0);
)";

// Runs argv to its end (at most timeoutMs); its output, or nothing when it failed.
std::optional<std::string> Output(const std::vector<std::string>& argv, int timeoutMs = 20000)
{
    // O_CLOEXEC keeps the pipe out of unrelated children. dup2 onto fd 1 gives the child a copy
    // without that flag.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 2);
        execvp(args[0], args.data());
        // 127 is a nonzero exit, so a command that cannot run yields nullopt.
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return std::nullopt;
    }
    std::string text;
    char buffer[512];
    ssize_t n;
    // The loop reads to end of file, retrying reads interrupted by a signal. The timeout below
    // only counts once the output has closed.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            text.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs, {}, 5);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return std::nullopt;
    }
    // A nonzero exit discards whatever was printed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// xdotool prints one window id per line. The first line is taken, so "41943042\n41943050\n" gives
// 41943042. No output gives 0.
uint32_t FirstWindow(const std::optional<std::string>& found)
{
    if (!found || found->empty())
        return 0;
    return static_cast<uint32_t>(std::stoul(found->substr(0, found->find('\n'))));
}

bool Busy(AtspiAccessible* document)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(document);
    // A document whose states cannot be read counts as busy, so it is never taken as ready.
    const bool busy = !states || atspi_state_set_contains(states, ATSPI_STATE_BUSY);
    if (states)
        g_object_unref(states);
    return busy;
}

// Whether a browser frame shows a page of this title, loaded with all the documents inside it.
bool PageReady(const std::string& title)
{
    // Walks desktop, then applications, then their top-level children. A child that EMBEDS a
    // document is a frame showing a page. The page is ready when the document's name equals the
    // title exactly, it is not busy, and a search finds no busy descendant. Each reference taken
    // is released before the next step.
    GError* error = nullptr;
    bool ready = false;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const int applications = atspi_accessible_get_child_count(desktop, &error);
    g_clear_error(&error);
    for (int a = 0; a < applications && !ready; ++a) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, a, &error);
        g_clear_error(&error);
        const int frames = application ? atspi_accessible_get_child_count(application, &error) : 0;
        g_clear_error(&error);
        for (int f = 0; f < frames && !ready; ++f) {
            AtspiAccessible* frame = atspi_accessible_get_child_at_index(application, f, &error);
            g_clear_error(&error);
            GArray* relations = frame ? atspi_accessible_get_relation_set(frame, &error) : nullptr;
            g_clear_error(&error);
            for (guint r = 0; relations && r < relations->len; ++r) {
                AtspiRelation* relation = g_array_index(relations, AtspiRelation*, r);
                if (!ready && atspi_relation_get_relation_type(relation) == ATSPI_RELATION_EMBEDS &&
                    atspi_relation_get_n_targets(relation) > 0) {
                    AtspiAccessible* document = atspi_relation_get_target(relation, 0);
                    gchar* name = atspi_accessible_get_name(document, &error);
                    g_clear_error(&error);
                    ready = name && title == name && !Busy(document);
                    g_free(name);
                    AtspiCollection* collection =
                        ready ? atspi_accessible_get_collection_iface(document) : nullptr;
                    if (collection) {
                        AtspiStateSet* busy = atspi_state_set_new(nullptr);
                        atspi_state_set_add(busy, ATSPI_STATE_BUSY);
                        // Matches any accessible whose state set includes BUSY.
                        AtspiMatchRule* rule = atspi_match_rule_new(
                            busy, ATSPI_Collection_MATCH_ANY, nullptr, ATSPI_Collection_MATCH_NONE, nullptr,
                            ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE, FALSE);
                        GArray* loading = atspi_collection_get_matches(
                            collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 0, TRUE, &error);
                        g_clear_error(&error);
                        if (loading) {
                            // Only a search that succeeded can overturn the title check. If it
                            // fails, ready keeps the value from the name and busy check.
                            ready = loading->len == 0;
                            for (guint i = 0; i < loading->len; ++i)
                                g_object_unref(g_array_index(loading, AtspiAccessible*, i));
                            g_array_free(loading, TRUE);
                        }
                        g_object_unref(rule);
                        g_object_unref(busy);
                        g_object_unref(collection);
                    }
                    g_object_unref(document);
                }
                g_object_unref(relation);
            }
            if (relations)
                g_array_free(relations, TRUE);
            if (frame)
                g_object_unref(frame);
        }
        if (application)
            g_object_unref(application);
    }
    g_object_unref(desktop);
    return ready;
}

} // namespace

std::optional<std::string> RunXdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Output(argv);
}

BrowserDesktop::BrowserDesktop(bool windowManager) : windowManager_(windowManager)
{
    try {
        // Each step waits for the previous one. The bus address must answer before accessibility
        // can be enabled, and atspi_init comes after that.
        busLauncher_ = Start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, {}, "at-spi.log");
        const std::vector<std::string> getAddress{"dbus-send",     "--session",
                                                  "--print-reply", "--dest=org.a11y.Bus",
                                                  "/org/a11y/bus", "org.a11y.Bus.GetAddress"};
        if (busLauncher_ <= 0 || !WaitUntil([&] { return Output(getAddress).has_value(); }))
            throw std::runtime_error("browser desktop: the accessibility bus did not start");
        // Switched on as a screen reader does: browsers offer their pages on the bus from then on.
        if (!Output({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                     "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                     "variant:boolean:true"}))
            throw std::runtime_error("browser desktop: accessibility cannot be switched on");
        atspi_init();
        if (windowManager) {
            openbox_ = Start({"openbox"}, {}, "openbox.log");
            // openbox counts as running once the root window carries _NET_SUPPORTING_WM_CHECK.
            if (openbox_ <= 0 || !WaitUntil([] {
                    return Output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"})
                               .value_or("")
                               .find("window id") != std::string::npos;
                }))
                throw std::runtime_error("browser desktop: openbox did not start");
        }
        std::filesystem::create_directory(folder_ / "profile");
        WriteFile(folder_ / "profile/user.js", Preferences);
    } catch (...) {
        // The destructor does not run for a throwing constructor. Stop ends whatever has started
        // so far, then the exception goes on.
        Stop();
        throw;
    }
}

BrowserDesktop::~BrowserDesktop() { Stop(); }

pid_t BrowserDesktop::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                            const std::string& log)
{
    // The given variables come before the inherited environment. All argument and environment
    // arrays are built before the fork.
    std::vector<std::string> environment(env);
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string logPath = folder_ / log;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // A group of its own, so that its helpers end with it.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would come. The check on the parent's
    // pid catches that case.
    if (getppid() != parent)
        _exit(127);
    // Each start truncates its log, so a log shows only the last run under that name.
    const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

void BrowserDesktop::Stop()
{
    // Extra windows go first, then Firefox, openbox and the bus. Each group gets SIGTERM, and
    // after 10 s without exit, SIGKILL.
    std::vector<pid_t> all = others_;
    all.insert(all.end(), {firefox_, openbox_, busLauncher_});
    for (pid_t pid : all) {
        if (pid <= 0)
            continue;
        kill(-pid, SIGTERM);
        if (!WaitUntil([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 10000, {}, 10)) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    others_.clear();
    // Resetting to -1 makes a second Stop, such as the destructor after a failed constructor, do
    // nothing.
    firefox_ = openbox_ = busLauncher_ = -1;
}

uint32_t BrowserDesktop::WaitForWindow(const std::vector<std::string>& search, int timeoutMs) const
{
    std::vector<std::string> arguments{"search", "--all", "--onlyvisible"};
    arguments.insert(arguments.end(), search.begin(), search.end());
    uint32_t window = 0;
    // Returns 0 when no visible window matches before timeoutMs.
    WaitUntil([&] { return (window = FirstWindow(RunXdotool(arguments))) != 0; }, timeoutMs);
    return window;
}

uint32_t BrowserDesktop::OpenBrowser(const std::string& url, const std::string& title, std::string& problem,
                                     Wait wait)
{
    const std::string profile = folder_ / "profile";
    // The first call starts Firefox on the URL. Later calls hand the URL to it as a new window
    // through the same profile, and that command must exit successfully within 60 s.
    if (firefox_ <= 0) {
        firefox_ = Start({"firefox-esr", "--profile", profile, url},
                         {"GNOME_ACCESSIBILITY=1", "MOZ_CRASHREPORTER_DISABLE=1"}, "firefox.log");
        if (firefox_ <= 0) {
            problem = "firefox-esr did not start";
            return 0;
        }
    } else if (!Output({"firefox-esr", "--profile", profile, "--new-window", url}, 60000)) {
        problem = "firefox-esr did not open a new window";
        return 0;
    }
    // The window must belong to the first Firefox process, and its name must start with the title
    // followed by a space.
    const uint32_t window = WaitForWindow(
        {"--pid", std::to_string(firefox_), "--name", NamePattern(title + " ", NameMatch::Start)}, 60000);
    if (!window) {
        problem = "no Firefox window titled \"" + title + "\" came";
        return 0;
    }
    // Wait::Walked also waits until the page is ready on the accessibility bus. Each failure sets
    // problem and returns 0.
    if (wait == Wait::Walked && !WaitUntil([&] { return PageReady(title); }, 60000)) {
        problem = "the page \"" + title + "\" did not come on the accessibility bus";
        return 0;
    }
    return window;
}

uint32_t BrowserDesktop::OpenOtherWindow(const std::string& title)
{
    // The title is both the window title and the message shown. The log name carries the count of
    // such windows, so they do not overwrite each other.
    const pid_t pid = Start({"xmessage", "-title", title, "-center", title}, {},
                            "xmessage-" + std::to_string(others_.size()) + ".log");
    if (pid <= 0)
        return 0;
    others_.push_back(pid);
    // xmessage does not name its process on its window.
    return WaitForWindow({"--name", NamePattern(title)}, 30000);
}

bool BrowserDesktop::Activate(uint32_t window)
{
    const std::string id = std::to_string(window);
    // Each round checks the active window and, if it differs, asks again. Activation needs a
    // window manager, so without one it falls back to focusing. The result is whether that
    // succeeded before WaitUntil's timeout.
    return WaitUntil([&] {
        if (ActiveWindow() == window)
            return true;
        RunXdotool({windowManager_ ? "windowactivate" : "windowfocus", id});
        return false;
    });
}

uint32_t BrowserDesktop::ActiveWindow() const
{
    // Returns 0 when xdotool fails or prints nothing.
    return FirstWindow(RunXdotool({windowManager_ ? "getactivewindow" : "getwindowfocus"}));
}
