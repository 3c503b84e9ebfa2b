#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <optional>

class QScreen;
class QTimer;
class QWidget;

namespace Zorvel {

// Keeps a top-level window wholly on the available area of the screens, title bar and
// all, whatever their scale. A window that fits is left where it was put; one that does
// not is moved onto the screen it covers most (or the nearest) and shrunk to fit, its
// minimum size too.
//
// The decorations a window manager adds are known only once the window is on the screen:
// each time the window is shown it is fitted before it gets there, with the decorations
// the application's windows had so far, and again, exactly, as soon as its own are known.
// Without a window manager that adds them later, a window's frame is final once shown.
class WindowScreenFit final : public QObject {
    Q_OBJECT
public:
    // The fit of a top-level widget, made the first time it is asked for; it lives as the
    // widget's child.
    static WindowScreenFit *of(QWidget *window);

    // The window's frame on the screen: its geometry with the decorations the window
    // manager declares around it (none before they are known).
    static QRect frameOf(const QWidget *window);

    // This window's frame as it is or will be on the screen: with its decorations once
    // they are known, before then with those the application's windows had so far.
    QRectF frame() const;
    // Gives the window this frame, decorations included: at once as well as the known
    // decorations allow, and exactly, fitted onto the screens, once its own are known.
    void setFrame(const QRectF &frame);
    // A frame given while the window's decorations were not known yet; none once they are.
    const std::optional<QRectF> &pendingFrame() const { return m_pendingFrame; }
    // Fits the window onto the available area of `screen` and centres it there.
    void centreOn(const QScreen *screen);
    // A window about to reach the screen maximized over `area` is laid out at that size
    // first, so that it appears there whole at once. Its normal geometry stays the one it
    // had: when it is no longer maximized it goes back to it, even where the window manager
    // took the size it first appeared at for its normal one.
    void layOutMaximized(const QRectF &area);

    // The available area of every attached screen.
    static QList<QRectF> screenAreas();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowScreenFit(QWidget *window);

    // Before the window reaches the screen: fitted with the decorations windows had so far.
    void fitBeforeShown();
    // Once the window's own decorations are known: the frame waiting for them, or a fit,
    // looked at again as the window manager answers until the window has it.
    void settle();
    // The decorations of a window on the screen; none while they are not known.
    static std::optional<QMargins> decorationsOf(const QWidget *window);
    // This window's decorations: none as long as the window manager may still add them.
    std::optional<QMargins> knownDecorations() const;
    // The window's decorations, or those windows had so far while its own are not known.
    QMargins assumedDecorations() const;
    // `place`: the window is moved to the frame's place too; otherwise only sized.
    void apply(const QRectF &frame, const QMargins &decorations, bool place = true);
    void watchNativeWindow();
    void reset();
    // No longer maximized: back to the normal geometry it had before it was laid out maximized.
    void leaveMaximized();

    QPointer<QWidget> m_window;
    QTimer *m_decorationsDeadline;
    bool m_settled = false;
    bool m_waitedForDecorations = false;
    int m_attempts = 0;
    std::optional<QRectF> m_pendingFrame;
    std::optional<QRect> m_normalBeforeMaximized;
};

// Fits every window, dialog and sheet of the application onto the screens (popups, tool
// windows and tooltips place themselves) from the moment it is made until it is destroyed.
class EveryWindowScreenFit final : public QObject {
    Q_OBJECT
public:
    EveryWindowScreenFit();
    ~EveryWindowScreenFit() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Zorvel
