#pragma once

#include "PlatformViews/KeyboardOwner.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QKeyEvent;
class QWidget;
class QWindow;

namespace Tessaryn {

// The keys typed at one question or sheet a window shows (a message box, the media sheet,
// a save panel), as web browsers guard their prompts: a key that would press one of its
// buttons (Return, Enter, Escape, Space on a button) does so only when pressed at it on
// purpose, the double-click interval after it came on the screen and after the key before
// it; a question's buttons take no letter at all. A panel or sheet takes every key pressed
// once it is on the screen. What the dialog does not take is kept,
// in order, for the window's keyboard once the dialog closes. Lives as the dialog's child.
class QuestionKeys : public QObject {
    Q_OBJECT
public:
    enum class Verdict {
        reachesTheDialog,
        keptForTheWindow,
    };
    struct Press {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        // When it was pressed, on the window system's clock (QKeyEvent::timestamp()).
        quint64 time = 0;
    };
    struct Moment {
        // When the dialog came on the screen; none until that is known.
        std::optional<quint64> shownAt;
        // When the key before it was pressed, anywhere.
        quint64 previousPress = 0;
        int interval = 0;
    };
    // `question`: a message box, whose letters would answer it; `onAButton`: Space would
    // press the focused button.
    static Verdict verdict(const Press &press, bool question, bool onAButton, const Moment &moment);

    // `keptGoOn` receives what was kept as the dialog closes.
    QuestionKeys(QWidget *dialog, std::function<void(Platform::KeyboardOwner::Keys)> keptGoOn);

    QWidget *dialog() const { return m_dialog; }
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
    std::optional<quint64> m_shownAt;
    quint64 m_previousPress = 0;
    // Keys whose press was kept: their releases are kept too.
    QList<int> m_keptDown;
};

} // namespace Tessaryn
