/*
 * Timestamps key presses over two X connections: m_control creates and ends the recording context,
 * while m_data carries the recorded stream. Recording starts in the constructor, but presses are
 * noted only when process() runs, since that is what calls intercept(), which appends the current
 * time to m_presses.
 */
#include "KeyClock.h"

#include <stdexcept>

KeyClock::KeyClock(const char *displayName)
    : m_control(XOpenDisplay(displayName))
    , m_data(XOpenDisplay(displayName))
{
    int major = 0, minor = 0;
    if (!m_control || !m_data || !XRecordQueryVersion(m_control, &major, &minor))
        throw std::runtime_error("the X server has no RECORD extension");
    XRecordRange *range = XRecordAllocRange();
    range->device_events.first = KeyPress;
    range->device_events.last = KeyPress;
    XRecordClientSpec clients = XRecordAllClients;
    m_context = XRecordCreateContext(m_control, 0, &clients, 1, &range, 1);
    XFree(range);
    if (!m_context)
        throw std::runtime_error("cannot record key presses");
    // The server must know the context before the other connection enables it.
    XSync(m_control, False);
    if (!XRecordEnableContextAsync(m_data, m_context, &KeyClock::intercept, reinterpret_cast<XPointer>(this)))
        throw std::runtime_error("cannot record key presses");
}

KeyClock::~KeyClock()
{
    XRecordDisableContext(m_control, m_context);
    XRecordFreeContext(m_control, m_context);
    XSync(m_control, False);
    XCloseDisplay(m_data);
    XCloseDisplay(m_control);
}

void KeyClock::process()
{
    XRecordProcessReplies(m_data);
}

void KeyClock::intercept(XPointer self, XRecordInterceptData *data)
{
    // The mask drops the top bit, which marks events sent by another client, so those count too.
    if (data->category == XRecordFromServer && data->data && (data->data[0] & 0x7f) == KeyPress)
        reinterpret_cast<KeyClock *>(self)->m_presses.push_back(Clock::now());
    XRecordFreeData(data);
}
