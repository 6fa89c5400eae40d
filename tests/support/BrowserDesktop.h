#pragma once
// A desktop with web browser windows for tests, on the X display and session bus of this process
// (a TraySession entered first): the accessibility bus, switched on as a screen reader would; a
// window manager (openbox) unless left out; Firefox ESR with a fresh profile, started with the
// first window. Everything it starts ends with it (and with the test process, if that dies first).
#include "support/ScratchFolder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class BrowserDesktop {
public:
    // Throws std::runtime_error naming what could not be started.
    explicit BrowserDesktop(bool windowManager = true);
    ~BrowserDesktop();
    BrowserDesktop(const BrowserDesktop&) = delete;
    BrowserDesktop& operator=(const BrowserDesktop&) = delete;

    // How far OpenBrowser waits for a page.
    enum class Wait {
        // Its window is shown with the page's title, as a user sees it; nothing on the
        // accessibility bus is asked for (a page that sets its title when it has loaded and been
        // painted says so by its title).
        Shown,
        // And the page is loaded and readable on the accessibility bus, every object of its tree
        // asked for once, which makes the browser fill the tree in.
        Walked,
    };
    // Opens a Firefox window on url and waits for its page, titled `title`, as far as `wait` says.
    // Its X window, or 0 with the reason in problem.
    uint32_t OpenBrowser(const std::string& url, const std::string& title, std::string& problem,
                         Wait wait = Wait::Walked);
    // Opens a window of another program (xmessage) titled `title`; its X window, or 0.
    uint32_t OpenOtherWindow(const std::string& title);
    // Makes the window the active one (focused, without a window manager); false when it did not
    // become so in time.
    bool Activate(uint32_t window);
    // The window that xdotool sees active (focused, without a window manager); 0 when none.
    uint32_t ActiveWindow() const;

    pid_t BrowserProcess() const { return firefox_; }

private:
    pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& log);
    uint32_t WaitForWindow(const std::vector<std::string>& search, int timeoutMs) const;
    void Stop();

    ScratchFolder folder_;
    bool windowManager_;
    pid_t busLauncher_ = -1, openbox_ = -1, firefox_ = -1;
    std::vector<pid_t> others_;
};

// xdotool on the process's display; its output, or nothing when it failed.
std::optional<std::string> RunXdotool(const std::vector<std::string>& arguments);
