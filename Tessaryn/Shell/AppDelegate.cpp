#include "Shell/AppDelegate.h"

#include "Shell/QuitWaitQuestion.h"
#include "Shell/WindowCloseProxy.h"
#include "Shell/WindowDocuments.h"

#include "Core/Models/AppNotifications.h"

#include <QApplication>
#include <QPointer>
#include <QSessionManager>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

namespace Tessaryn {
namespace {

bool terminating = false;

} // namespace

bool AppDelegate::isTerminating()
{
    return terminating;
}

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::focusWindowChanged, this, [this] {
        if (QWidget *window = QApplication::activeWindow())
            installCloseProxy(window);
    });
    // Closing the last window quits through the same routine as the Quit command.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(app, &QGuiApplication::lastWindowClosed, this, &AppDelegate::requestQuit);
    connect(app, &QGuiApplication::commitDataRequest, this, &AppDelegate::commitData, Qt::DirectConnection);
    app->installEventFilter(this);
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The system asks the application to end (the session manager's end of the
    // session): the Quit routine, which asks what needs asking, in place of closing
    // every window one by one.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        event->ignore();
        requestQuit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::open(const QList<QUrl> &urls)
{
    m_fileOpenRouter.open(urls);
}

void AppDelegate::installCloseProxy(QWidget *window)
{
    if (window && window->isWindow())
        WindowCloseProxy::install(window);
}

QList<WindowDocuments *> AppDelegate::windowDocuments() const
{
    QList<WindowDocuments *> documents;
    const QList<QWidget *> windows = windowList ? windowList() : QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (WindowDocuments *found = WindowDocuments::of(window))
            documents << found;
    }
    return documents;
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate(std::function<void(bool)> reply)
{
    terminating = true;
    bool needsAsking = false;
    for (WindowDocuments *documents : windowDocuments()) {
        if (documents->needsSavePrompt()) {
            needsAsking = true;
            break;
        }
    }
    if (!needsAsking) {
        postWillSaveAll();
        return TerminateReply::now;
    }
    // The windows are taken afresh when the questions start, as the list may change.
    QMetaObject::invokeMethod(this, [this, reply = std::move(reply)]() mutable {
        QList<QWidget *> windows = windowList ? windowList() : QApplication::topLevelWidgets();
        runQuitTask(std::move(windows), std::move(reply));
    }, Qt::QueuedConnection);
    return TerminateReply::later;
}

namespace {

// One quit's walk over the windows: each window is asked when the one before it
// has answered. Its answer is given once: the user may end the wait before the
// windows have answered.
struct QuitPass {
    QList<QPointer<QWidget>> all;
    QList<QPointer<QWidget>> windows;
    std::function<void(bool)> reply;
    std::unique_ptr<QuitWaitQuestion> question;
    bool answered = false;

    void answer(bool goOn)
    {
        if (std::exchange(answered, true))
            return;
        // The answer may come from the question itself: it goes once it has returned.
        if (question)
            question.release()->deleteLater();
        reply(goOn);
    }
};

void askNextWindow(const std::shared_ptr<QuitPass> &pass, const std::function<void()> &willSaveAll)
{
    while (!pass->answered && !pass->windows.isEmpty()) {
        const QPointer<QWidget> window = pass->windows.takeFirst();
        WindowDocuments *documents = window ? WindowDocuments::of(window) : nullptr;
        if (!documents)
            continue;
        documents->promptSaveAll([pass, willSaveAll](bool goOn) {
            if (pass->answered)
                return;
            if (!goOn) {
                // Cancel: the later windows are not asked and the process goes on.
                terminating = false;
                pass->answer(false);
                return;
            }
            askNextWindow(pass, willSaveAll);
        });
        return;
    }
    if (pass->answered)
        return;
    // Keys typed while the notes were settled (after Wait, say) reach the note that has the
    // keyboard, which may have been settled before them: the windows are asked again while
    // a note's page took keys since its text was read.
    const bool keysNotYetRead = std::ranges::any_of(pass->all, [](const QPointer<QWidget> &window) {
        const WindowDocuments *documents = window ? WindowDocuments::of(window) : nullptr;
        return documents && documents->hasKeysNotYetRead();
    });
    if (keysNotYetRead) {
        pass->windows = pass->all;
        askNextWindow(pass, willSaveAll);
        return;
    }
    willSaveAll();
    pass->answer(true);
}

} // namespace

void AppDelegate::runQuitTask(QList<QWidget *> windows, std::function<void(bool)> reply)
{
    auto pass = std::make_shared<QuitPass>();
    for (QWidget *window : windows)
        pass->all << window;
    pass->windows = pass->all;
    pass->reply = std::move(reply);
    // A save the quit waits for that takes long says which notes it is saving; the user
    // may quit without what of them is not saved yet.
    const auto unsaved = [this] {
        QStringList names;
        for (WindowDocuments *documents : windowDocuments())
            names << documents->unsavedDocumentNames();
        return names;
    };
    // Over the editor window in front, whose keyboard owner guards the questions asked over it.
    const auto parent = [windows = pass->windows]() -> QWidget * {
        QWidget *first = nullptr;
        for (const QPointer<QWidget> &window : windows) {
            if (window && window == QApplication::activeWindow())
                return window;
            if (window && !first)
                first = window;
        }
        return first ? first : QApplication::activeWindow();
    };
    pass->question = std::make_unique<QuitWaitQuestion>(unsaved, parent, saveWaitQuestionMs);
    connect(pass->question.get(), &QuitWaitQuestion::quitWithoutSaving, this, [weak = std::weak_ptr<QuitPass>(pass)] {
        if (const std::shared_ptr<QuitPass> quitting = weak.lock()) {
            postWillSaveAll();
            quitting->answer(true);
        }
    });
    askNextWindow(pass, &AppDelegate::postWillSaveAll);
}

void AppDelegate::requestQuit()
{
    if (m_quitPending)
        return; // the questions of an earlier request are still open
    const auto finish = [this](bool goOn) {
        m_quitPending = false;
        if (!goOn) {
            emit quitCancelled();
            return;
        }
        for (WindowDocuments *documents : windowDocuments())
            documents->closeDiscardedDrafts();
        emit quitConfirmed();
        if (terminate)
            terminate();
        else
            QCoreApplication::exit(0);
    };
    m_quitPending = true;
    if (applicationShouldTerminate(finish) == TerminateReply::now)
        finish(true);
}

void AppDelegate::commitData(QSessionManager &manager)
{
    sessionWillEnd([&manager] { return manager.allowsInteraction(); },
                   [&manager] {
                       manager.cancel();
                       manager.release();
                   });
}

void AppDelegate::sessionWillEnd(const std::function<bool()> &allowsInteraction, const std::function<void()> &holdBack)
{
    bool needsAsking = false;
    for (WindowDocuments *documents : windowDocuments())
        needsAsking = needsAsking || documents->needsSavePrompt();
    if (!needsAsking || !allowsInteraction()) {
        // Nothing to ask, or no questions may be asked now: save what autosave can.
        postWillSaveAll();
        return;
    }
    // The questions need the event loop, which the session manager's wait does not
    // give: hold the session end back, and quit through the routine once answered.
    holdBack();
    requestQuit();
}

void AppDelegate::postWillSaveAll()
{
    AppNotifications::shared().postAppWillSaveAll();
}

} // namespace Tessaryn
