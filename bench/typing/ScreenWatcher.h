#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

using Clock = std::chrono::steady_clock;

// The pixels of a window: a copy taken from the X server.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Where two frames differ: the bounding box of the changed pixels and their count.
struct FrameDifference {
    int left = 0, top = 0, right = -1, bottom = -1;
    long count = 0;

    bool empty() const { return count == 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    // A blinking caret toggles a column one or two pixels wide; a typed
    // character changes at least a glyph's width.
    bool beyondCaret() const { return count > 0 && width() > 3; }
};

FrameDifference difference(const Frame &a, const Frame &b);

// Watches one window of an X display: reports when the server draws into it
// (through the DAMAGE extension) and copies its pixels (through MIT-SHM).
class ScreenWatcher {
public:
    ScreenWatcher(Display *display, Window window);
    ~ScreenWatcher();
    ScreenWatcher(const ScreenWatcher &) = delete;
    ScreenWatcher &operator=(const ScreenWatcher &) = delete;

    int fd() const { return ConnectionNumber(m_display); }
    // Handles the events waiting on the connection; true if the window was drawn into.
    bool takeDamage();
    Frame grab();
    // Waits up to `timeout` for the window to be drawn into; returns when it was.
    std::optional<Clock::time_point> waitForDamage(std::chrono::milliseconds timeout);
    // Returns once nothing has been drawn for `quiet` (or `limit` passed).
    void waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

private:
    Display *m_display;
    Window m_window;
    int m_damageEvent = 0;
    Damage m_damage = 0;
    XShmSegmentInfo m_shm{};
    XImage *m_image = nullptr;
};
