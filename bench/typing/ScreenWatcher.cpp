/*
 * Reports drawing in one X window and copies its pixels for comparison. The constructor sets up a
 * shared-memory image and a damage object on the caller's connection. takeDamage empties the event
 * queue and re-arms the report, and both waits are built on it. grab has the server fill the
 * shared image, then copies that into a Frame which difference can compare with an earlier one.
 */
#include "ScreenWatcher.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <stdexcept>

FrameDifference difference(const Frame &a, const Frame &b)
{
    FrameDifference d;
    if (a.width != b.width || a.height != b.height) {
        // Frames of unequal size count as changed all over, in a box the size of `a`.
        d = {0, 0, a.width - 1, a.height - 1, long(a.width) * a.height};
        return d;
    }
    // Starts as an inverted box, so the first changed pixel sets all four sides. Equal
    // 800-pixel-wide frames leave left 800 and right -1, a width() of -800: check count first.
    d.left = a.width;
    d.top = a.height;
    for (int y = 0; y < a.height; ++y) {
        const uint32_t *ra = &a.pixels[size_t(y) * size_t(a.width)];
        const uint32_t *rb = &b.pixels[size_t(y) * size_t(a.width)];
        for (int x = 0; x < a.width; ++x) {
            // The top byte holds no colour and is ignored.
            if ((ra[x] ^ rb[x]) & 0xffffff) {
                ++d.count;
                d.left = std::min(d.left, x);
                d.right = std::max(d.right, x);
                d.top = std::min(d.top, y);
                d.bottom = std::max(d.bottom, y);
            }
        }
    }
    return d;
}

ScreenWatcher::ScreenWatcher(Display *display, Window window)
    : m_display(display)
    , m_window(window)
{
    int damageError = 0;
    if (!XDamageQueryExtension(m_display, &m_damageEvent, &damageError))
        throw std::runtime_error("the X server has no DAMAGE extension");
    if (!XShmQueryExtension(m_display))
        throw std::runtime_error("the X server has no MIT-SHM extension");
    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, m_window, &attributes);
    m_image = XShmCreateImage(m_display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr, &m_shm,
                              unsigned(attributes.width), unsigned(attributes.height));
    if (!m_image || m_image->bits_per_pixel != 32)
        throw std::runtime_error("the window is not drawn in 32-bit pixels");
    m_shm.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * size_t(m_image->height), IPC_CREAT | 0600);
    m_shm.shmaddr = m_image->data = static_cast<char *>(shmat(m_shm.shmid, nullptr, 0));
    m_shm.readOnly = False;
    XShmAttach(m_display, &m_shm);
    // The server must have attached before the segment is marked for removal below.
    XSync(m_display, False);
    shmctl(m_shm.shmid, IPC_RMID, nullptr); // freed once both sides detach
    m_damage = XDamageCreate(m_display, m_window, XDamageReportNonEmpty);
    XSync(m_display, False);
}

ScreenWatcher::~ScreenWatcher()
{
    XDamageDestroy(m_display, m_damage);
    XShmDetach(m_display, &m_shm);
    XSync(m_display, False);
    m_image->data = nullptr;
    XDestroyImage(m_image);
    shmdt(m_shm.shmaddr);
}

bool ScreenWatcher::takeDamage()
{
    bool damaged = false;
    // Takes every event on the connection, and damage to any window counts, so watchers sharing a
    // connection would swallow each other's events.
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == m_damageEvent + XDamageNotify)
            damaged = true;
    }
    if (damaged) // re-arms the report for the next drawing
        XDamageSubtract(m_display, m_damage, None, None);
    XFlush(m_display);
    return damaged;
}

Frame ScreenWatcher::grab()
{
    XShmGetImage(m_display, m_window, m_image, 0, 0, AllPlanes);
    Frame frame{m_image->width, m_image->height, {}};
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        // Rows in the image are bytes_per_line apart, which may include padding; the frame's rows
        // are packed.
        const auto *row = reinterpret_cast<const uint32_t *>(m_image->data + size_t(y) * size_t(m_image->bytes_per_line));
        std::copy(row, row + frame.width, frame.pixels.begin() + ptrdiff_t(y) * frame.width);
    }
    return frame;
}

std::optional<Clock::time_point> ScreenWatcher::waitForDamage(std::chrono::milliseconds timeout)
{
    const Clock::time_point end = Clock::now() + timeout;
    while (true) {
        // Checked before polling, since Xlib may already have queued the event while reading a
        // reply, and poll would not see it.
        if (takeDamage())
            return Clock::now();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd p{fd(), POLLIN, 0};
        poll(&p, 1, int(left));
    }
}

void ScreenWatcher::waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
{
    const Clock::time_point end = Clock::now() + limit;
    // The limit is checked only between waits: 120 ms of quiet with a 2 s limit can take about
    // 2.12 s.
    while (Clock::now() < end && waitForDamage(quiet)) {
    }
}
