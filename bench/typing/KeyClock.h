#pragma once

#include "ScreenWatcher.h"

#include <X11/extensions/record.h>

#include <vector>

// Notes when the X server delivers each key press, whoever sent it (through
// the RECORD extension), so latencies start at the key and not at the
// program that typed it.
class KeyClock {
public:
    explicit KeyClock(const char *displayName);
    ~KeyClock();
    KeyClock(const KeyClock &) = delete;
    KeyClock &operator=(const KeyClock &) = delete;

    int fd() const { return ConnectionNumber(m_data); }
    // Reads what the server reported; call when fd() is readable.
    void process();
    // Key presses seen since the last clear().
    const std::vector<Clock::time_point> &presses() const { return m_presses; }
    void clear() { m_presses.clear(); }

private:
    static void intercept(XPointer self, XRecordInterceptData *data);

    Display *m_control = nullptr;
    Display *m_data = nullptr;
    XRecordContext m_context = 0;
    std::vector<Clock::time_point> m_presses;
};
