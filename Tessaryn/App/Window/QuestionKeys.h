#pragma once

#include "PlatformViews/KeyboardOwner.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <utility>

class QKeyEvent;
class QWidget;
class QWindow;

namespace Tessaryn {

// The keys typed at one modal dialog (a question, an alert, a sheet, a panel), as web
// browsers guard their prompts: Return, Enter, Escape and a move between its buttons (Tab,
// the arrows) reach it only when pressed at it on purpose, the double-click interval after
// it came on the screen and after the key before it; Space presses its focused button only
// once the user has gone there (a move between its buttons, or a click in it, with no key
// it did not take since), as typing a Space at a question that came up by itself is for
// the text; a key held down (the window system repeating it) never answers it; letters
// reach it only where its focus takes text (a name typed into a panel's field, ending with
// a Return pressed the interval after the dialog came on the screen).
// What it does not take is kept, in order, for the window's keyboard once it closes. The
// moment it came on the screen is Qt's expose of its window, or the moment a question asked
// over it closed (a question behind another is not in the user's sight), compared with when
// each key was pressed (KeyClock), whatever the platform. One per showing, living as the
// dialog's child.
class QuestionKeys : public QObject {
    Q_OBJECT
public:
    enum class Verdict {
        reachesTheDialog,
        keptForTheWindow,
    };
    // Moments are on the application's clock (KeyClock), in milliseconds.
    struct Press {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        // When it was pressed.
        qint64 time = 0;
        // The window system repeating a key held down (QKeyEvent::isAutoRepeat()).
        bool repeat = false;
    };
    struct At {
        // The dialog's focus takes text (a field): letters are for it.
        bool focusTakesText = false;
        // Space would press the focused button.
        bool onAButton = false;
        // The user went among its buttons (a move between them that it took, or a click in
        // it), and typed nothing it did not take since.
        bool amongItsButtons = false;
    };
    struct Moment {
        // When the dialog came on the screen; none until that is known.
        std::optional<qint64> shownAt;
        // When the key before it was pressed, anywhere.
        qint64 previousPress = 0;
        int interval = 0;
    };
    static Verdict verdict(const Press &press, const At &at, const Moment &moment);

    // `keptGoOn` receives what was kept as the dialog closes.
    QuestionKeys(QWidget *dialog, std::function<void(Platform::KeyboardOwner::Keys)> keptGoOn);

    QWidget *dialog() const { return m_dialog; }
    // Whether this showing of the dialog is still on (not closed yet).
    bool isAsking() const { return bool(m_keptGoOn); }
    // Keys typed before the dialog showed that waited elsewhere: kept with the others.
    void keep(Platform::KeyboardOwner::Keys keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void shown();
    void closed();
    bool judge(QKeyEvent &key);

    QPointer<QWidget> m_dialog;
    QPointer<QWindow> m_window;
    std::function<void(Platform::KeyboardOwner::Keys)> m_keptGoOn;
    Platform::KeyboardOwner::Keys m_kept;
    // When Qt exposed the dialog's window, or last put it in front again after a question
    // asked over it closed, on the application's clock.
    std::optional<qint64> m_exposedAt;
    bool m_blocked = false;
    qint64 m_previousPress = 0;
    // The user went among its buttons (Tab, an arrow, a click) since the last key it did not take.
    bool m_amongItsButtons = false;
    // Keys whose press was kept: their repeats and releases are kept too.
    QList<int> m_keptDown;
    // The last key let go, and when (the window system's stamp).
    std::pair<int, quint64> m_lastRelease;
};

} // namespace Tessaryn
