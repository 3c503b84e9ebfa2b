#pragma once

#include "ZorvelLayout/WindowSession.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <memory>

namespace Zorvel {

class RestorableWindow;
class RestorationClock;
class WindowSessionStore;

// Reopens the editor windows of the last run from the window session store: hands
// each new window a stored record to take over (the last active one last), asks for
// one more window per record nobody has taken yet, applies the stored frame when the
// window is shown, records frame, full screen and the last active window while the
// application runs, puts full-screen windows back one at a time once the launch has
// settled, and decides whether a closed window's record is forgotten.
// One per process, used on the GUI thread; it never keeps a window alive.
class OwnedRestorationCoordinator final : public QObject {
    Q_OBJECT
public:
    OwnedRestorationCoordinator(std::shared_ptr<WindowSessionStore> store, std::function<bool()> isTerminating,
                                std::shared_ptr<RestorationClock> clock, QObject *parent = nullptr);
    ~OwnedRestorationCoordinator() override;

    // The process-wide coordinator over the shared database; it counts the
    // application as quitting from the moment it is asked to quit.
    static std::shared_ptr<OwnedRestorationCoordinator> shared();

    const std::shared_ptr<WindowSessionStore> &store() const;
    const std::function<bool()> &isTerminating() const;
    void setIsTerminating(std::function<bool()> isTerminating);

    // The record a newly shown window takes over: the first unclaimed one in stored
    // order that is not the last active one, that one only when nothing else is left,
    // and otherwise a new record, written at once.
    WindowSession claim();
    // Once per coordinator: calls `open` once per stored record not claimed yet.
    void openRemainingWindows(const std::function<void()> &open);
    // Takes the shown window over for the record `windowID`.
    void adopt(RestorableWindow *window, const QUuid &windowID);
    // Forgets the window; deletes its record unless the application is quitting or
    // it was the last open window. Answers whether the record was deleted.
    bool windowClosed(const QUuid &id);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zorvel
