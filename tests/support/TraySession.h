#pragma once
// A desktop with a notification area for tests: a private X display (Xvfb), a private session
// bus and tonwick-tray-host on them. Programs started with this session's DISPLAY and
// DBUS_SESSION_BUS_ADDRESS put their icons into it; the test finds an icon by its tip and clicks
// it with xdotool. Being private, a session never meets the icons or bus names of other tests.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class TraySession {
public:
    // Starts the display (its screen as Xvfb takes it, e.g. "1024x768x24"), the bus and the host
    // (the tonwick-tray-host of this build unless named). Throws std::runtime_error naming what
    // could not be started.
    explicit TraySession(std::string hostProgram = "", std::string screen = DefaultScreen);
    static constexpr const char* DefaultScreen = "1280x1024x24";
    ~TraySession();
    TraySession(const TraySession&) = delete;
    TraySession& operator=(const TraySession&) = delete;

    // A new session, already entered (see Enter); null when it could not be started, with what
    // failed in problem.
    static std::unique_ptr<TraySession> StartEntered(std::string& problem,
                                                     const std::string& screen = DefaultScreen);

    const std::string& Display() const { return display_; } // ":N"
    const std::string& BusAddress() const { return busAddress_; }

    // Points this process at the session: DISPLAY, DBUS_SESSION_BUS_ADDRESS and
    // QT_QPA_PLATFORM=xcb. Call it before the QApplication is created; programs started later
    // inherit it.
    void Enter() const;

    // Waits until an icon with this tip is shown and returns its X window ("" when none came
    // within timeoutMs). pump runs between the looks: an in-process test whose own icon it is
    // passes its event pump there, since the host reads the tip from the icon's owner.
    std::string WaitForIcon(const std::string& tip, int timeoutMs,
                            const std::function<void()>& pump = {}) const;
    // Waits until no icon with this tip is shown; false when one still is after timeoutMs.
    bool WaitForNoIcon(const std::string& tip, int timeoutMs, const std::function<void()>& pump = {}) const;

    // Presses and releases a mouse button (1 left, 2 middle, 3 right) in the middle of a window.
    bool Click(const std::string& window, int button) const;

    // Runs xdotool on this session's display; its output, or nothing when it failed.
    std::optional<std::string> Xdotool(const std::vector<std::string>& arguments) const;

private:
    std::vector<std::string> Environment() const;
    std::string FindIcon(const std::string& tip) const;
    void Stop();

    std::string display_, busAddress_;
    pid_t xvfb_ = -1, bus_ = -1, host_ = -1;
    int hostOutput_ = -1;
};
