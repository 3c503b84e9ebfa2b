#include "Platform/WindowBackdrop.h"

#include "Platform/X11Connection.h"

#include <QEvent>
#include <QImage>
#include <QSysInfo>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Xlib's names that are Qt's too.
constexpr Pixmap noPixmap = None;
#undef Expose
#undef None

namespace Platform {

namespace {

// Sets the picture as the window's background; false where it cannot be shown as it is.
bool setBackground(Display *display, Window window, const QImage &picture)
{
    XWindowAttributes attributes;
    if (picture.isNull() || !XGetWindowAttributes(display, window, &attributes))
        return false;
    const Visual *visual = attributes.visual;
    // The pixels of QImage::Format_RGB32 are 0xffRRGGBB words.
    if ((attributes.depth != 24 && attributes.depth != 32) || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00
        || visual->blue_mask != 0xff)
        return false;
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    XImage *ximage = XCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, 0,
                                  reinterpret_cast<char *>(image.bits()), unsigned(image.width()),
                                  unsigned(image.height()), 32, int(image.bytesPerLine()));
    if (!ximage)
        return false;
    ximage->byte_order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
    const Pixmap pixmap = XCreatePixmap(display, window, unsigned(image.width()), unsigned(image.height()),
                                        unsigned(attributes.depth));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, ximage, 0, 0, 0, 0, unsigned(image.width()), unsigned(image.height()));
    XFreeGC(display, gc);
    ximage->data = nullptr; // the QImage owns the pixels
    XDestroyImage(ximage);
    // The window keeps the pixmap as long as it is its background.
    XSetWindowBackgroundPixmap(display, window, pixmap);
    XFreePixmap(display, pixmap);
    XFlush(display);
    return true;
}

} // namespace

WindowBackdrop::WindowBackdrop(QWindow *window) : QObject(window)
{
    window->installEventFilter(this);
}

void WindowBackdrop::showUntilExposed(QWindow *window, const QImage &picture)
{
    Display *display = x11Display();
    if (!display || !window || window->isVisible())
        return;
    if (setBackground(display, Window(window->winId()), picture))
        new WindowBackdrop(window);
}

bool WindowBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWindow *>(watched);
    if (window && event->type() == QEvent::Expose && window->isExposed()) {
        // What the server painted at the mapping stays until the window paints over it.
        if (Display *display = x11Display()) {
            XSetWindowBackgroundPixmap(display, Window(window->winId()), noPixmap);
            XFlush(display);
        }
        window->removeEventFilter(this);
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Platform
