/*
 * Drives the quit and window-close handling of AppDelegate, with plain widgets as windows and
 * scripted or fixture-backed documents attached to them. A test hands its windows to the delegate
 * through `windowList`, asks to quit or closes a window, then checks who was asked, in which
 * order, and what came of it. Answers are given at once or held in `pending`, so a test can act
 * while a quit is half done. Tests that call `requestQuit` replace `terminate`, which keeps the
 * test process running. The terminating flag is static and outlives a test, so `init` clears it
 * before the next one.
 */
#include "ShellTests.h"

#include "Shell/AppDelegate.h"
#include "Shell/TerminationSignals.h"
#include "Shell/WindowCloseProxy.h"
#include "Shell/WindowDocuments.h"

#include "Core/Models/AppNotifications.h"
#include "Core/Models/DraftAddress.h"

#include "WorkspaceFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLocale>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Tessaryn;

namespace {

using SaveAnswer = DocumentPrompter::SaveAnswer;

// A window's documents that answer as scripted: at once, or when told.
class ScriptedDocuments : public WindowDocuments {
public:
    // The list is held by reference, so it has to outlive the documents. Documents of several
    // windows share one list, which is how it records the order across windows.
    ScriptedDocuments(QString name, QStringList &asked)
        : name(std::move(name))
        , asked(asked)
    {
    }
    QString name;
    QStringList &asked;
    bool modified = true;
    // A page took keys since the text was read (asking reads it).
    bool keysNotYetRead = false;
    // With a value, the prompt is answered inside the call. With `std::nullopt` the callback is
    // parked in `pending`, and the quit stays open until the test calls it.
    std::optional<bool> answer = true;
    std::function<void(bool)> pending;

    bool needsSavePrompt() const override { return modified; }
    QStringList unsavedDocumentNames() const override { return modified ? QStringList{name} : QStringList(); }
    bool hasKeysNotYetRead() const override { return keysNotYetRead; }
    void promptSaveAll(std::function<void(bool)> done) override
    {
        // Recorded before answering, because `done` may lead straight on to the next window and
        // the list must show the order of asking. The key flag is cleared first for the same
        // reason: a check made from within `done` already finds this text read.
        asked << name;
        keysNotYetRead = false;
        if (answer)
            done(*answer);
        else
            pending = std::move(done);
    }
    // The space is ignored, so in `asked` a request for one space looks the same as one for the
    // whole window.
    void promptSaveSpace(const QUuid &, std::function<void(bool)> done) override { promptSaveAll(std::move(done)); }
    // Does nothing: what happens to discarded drafts is checked with the real documents of a
    // WorkspaceFixture instead.
    void closeDiscardedDrafts() override {}
};

// A window whose own close handling may refuse.
class Window : public QWidget {
public:
    bool refuses = false;

protected:
    // `QWidget::close` leaves a window visible when its close event is not accepted, so visibility
    // afterwards tells whether the window refused.
    void closeEvent(QCloseEvent *event) override { event->setAccepted(!refuses); }
};

// Counts the save-all notifications while it lives.
struct WillSaveAllCounter {
    // Receiver of the connection: Qt drops the connection when this object is destroyed, so the
    // lambda cannot count into a counter that is gone.
    QObject context;
    int count = 0;
    WillSaveAllCounter()
    {
        QObject::connect(&AppNotifications::shared(), &AppNotifications::appWillSaveAll, &context, [this] { ++count; });
    }
};

// A quit that a window cancels leaves the process not terminating.
void clearTerminating()
{
    // A test whose quit went ahead leaves the flag set for the whole process. Without a set flag
    // there is nothing to undo, and no quit is started.
    if (!AppDelegate::isTerminating())
        return;
    QStringList asked;
    QWidget window;
    auto documents = std::make_shared<ScriptedDocuments>(QStringLiteral("reset"), asked);
    // The refusal is what resets the flag. The documents also have to stay modified, their
    // default: with nothing to save the quit would be granted at once and the flag set again.
    documents->answer = false;
    WindowDocuments::attach(&window, documents);
    AppDelegate delegate;
    delegate.windowList = [&] { return QList<QWidget *>{&window}; };
    bool replied = false;
    delegate.applicationShouldTerminate([&](bool) { replied = true; });
    QTRY_VERIFY(replied);
}

} // namespace

// Qt Test calls this before each test function and each data row, so a row such as "both save",
// which ends terminating, does not leak into the next.
void QuitTests::init()
{
    clearTerminating();
    QVERIFY(!AppDelegate::isTerminating());
}

void QuitTests::nothingToSaveQuitsAtOnce()
{
    QStringList asked;
    // `dialog` gets no documents attached: a window without them must not hold up the quit.
    QWidget first, second, dialog;
    auto documents = std::make_shared<ScriptedDocuments>(QStringLiteral("A"), asked);
    documents->modified = false;
    WindowDocuments::attach(&first, documents);
    // A window whose documents have no workspace state behind them counts as having nothing to
    // save.
    WindowDocuments::attach(&second, std::make_shared<WorkspaceStateDocuments>(nullptr));
    AppDelegate delegate;
    delegate.windowList = [&] { return QList<QWidget *>{&first, &dialog, &second}; };
    WillSaveAllCounter saves;
    bool replied = false;
    QCOMPARE(delegate.applicationShouldTerminate([&](bool) { replied = true; }), AppDelegate::TerminateReply::now);
    QVERIFY(AppDelegate::isTerminating());
    QCOMPARE(saves.count, 1);
    // `now` is the whole answer, so the callback must stay silent. The short wait gives a late
    // call the chance to show up.
    QTest::qWait(10);
    QVERIFY(!replied);
    QVERIFY(asked.isEmpty());
}

void QuitTests::windowsAreAskedInTurn_data()
{
    QTest::addColumn<bool>("firstAnswer");
    QTest::addColumn<bool>("secondAnswer");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QStringList>("expectAsked");
    // `goesOn` is true only if both answers are. After a first Cancel the second window is not
    // asked, so only "A" is recorded; a second Cancel comes after both were asked.
    QTest::newRow("both save") << true << true << true << QStringList{"A", "B"};
    QTest::newRow("first cancels") << false << true << false << QStringList{"A"};
    QTest::newRow("second cancels") << true << false << false << QStringList{"A", "B"};
}

// Follows one quit through two windows. In the row "second cancels", A answers true inside its
// prompt, B parks its callback, the test calls it with false, and the reply is false with "A", "B"
// asked and no save-all notification.
void QuitTests::windowsAreAskedInTurn()
{
    QFETCH(bool, firstAnswer);
    QFETCH(bool, secondAnswer);
    QFETCH(bool, goesOn);
    QFETCH(QStringList, expectAsked);
    QStringList asked;
    QWidget first, second;
    auto a = std::make_shared<ScriptedDocuments>(QStringLiteral("A"), asked);
    auto b = std::make_shared<ScriptedDocuments>(QStringLiteral("B"), asked);
    a->answer = firstAnswer;
    b->answer = std::nullopt; // the second window answers later
    b->modified = false;      // asked all the same: every window gets its pass
    WindowDocuments::attach(&first, a);
    WindowDocuments::attach(&second, b);
    AppDelegate delegate;
    delegate.windowList = [&] { return QList<QWidget *>{&first, &second}; };
    WillSaveAllCounter saves;
    std::optional<bool> reply;
    QCOMPARE(delegate.applicationShouldTerminate([&](bool value) { reply = value; }), AppDelegate::TerminateReply::later);
    // With a first Cancel B is never asked and its `pending` stays empty, so waiting for it would
    // time out and calling it would fail.
    if (firstAnswer) {
        QTRY_VERIFY(b->pending);
        QVERIFY(!reply);
        b->pending(secondAnswer);
    }
    QTRY_VERIFY(reply);
    QCOMPARE(*reply, goesOn);
    QCOMPARE(asked, expectAsked);
    // The save-all notification belongs to a quit that goes ahead; a cancelled one must not send
    // it.
    QCOMPARE(saves.count, goesOn ? 1 : 0);
    QCOMPARE(AppDelegate::isTerminating(), goesOn);
}

// Keys typed while the quit settles a later window (after Wait) reach the window that has the
// keyboard, which may have been asked before: the windows are asked again while one of them
// has keys its page took since its text was read.
void QuitTests::keysThatReachAWindowAskedBeforeAreSettledToo()
{
    QStringList asked;
    QWidget first, second;
    auto a = std::make_shared<ScriptedDocuments>(QStringLiteral("A"), asked);
    auto b = std::make_shared<ScriptedDocuments>(QStringLiteral("B"), asked);
    b->answer = std::nullopt;
    WindowDocuments::attach(&first, a);
    WindowDocuments::attach(&second, b);
    AppDelegate delegate;
    delegate.windowList = [&] { return QList<QWidget *>{&first, &second}; };
    std::optional<bool> reply;
    delegate.applicationShouldTerminate([&](bool value) { reply = value; });
    QTRY_VERIFY(b->pending);
    // Set while B is still being settled, after A has already answered: exactly the state that
    // calls for another round.
    a->keysNotYetRead = true;
    // Has to be set before the parked callback runs. That call starts the second round, in which B
    // would otherwise park again and the reply would not come. The round ends there, since asking
    // A cleared its flag, and the list reads A, B, A, B.
    b->answer = true;
    b->pending(true);
    QTRY_VERIFY(reply);
    QVERIFY(*reply);
    QCOMPARE(asked, (QStringList{"A", "B", "A", "B"}));
}

void QuitTests::quitWaitingForASaveSaysWhichNotes_data()
{
    QTest::addColumn<bool>("wait");
    QTest::newRow("Quit Without Saving") << false;
    QTest::newRow("Wait") << true;
}

// A quit whose documents are not saved within the while asks whether to wait, naming the
// notes not saved: Quit Without Saving lets the quit go ahead at once (and the documents'
// late answer changes nothing), Wait lets it go ahead once they answer, the question gone.
void QuitTests::quitWaitingForASaveSaysWhichNotes()
{
    QFETCH(bool, wait);
    QStringList asked;
    QWidget first, second;
    auto a = std::make_shared<ScriptedDocuments>(QStringLiteral("A"), asked);
    auto b = std::make_shared<ScriptedDocuments>(QStringLiteral("B"), asked);
    a->answer = std::nullopt; // saving, for as long as the test says
    WindowDocuments::attach(&first, a);
    WindowDocuments::attach(&second, b);
    AppDelegate delegate;
    // No patience at all, so the question appears as soon as the event loop turns, while A is
    // still unanswered.
    delegate.saveWaitQuestionMs = 0;
    delegate.windowList = [&] { return QList<QWidget *>{&first, &second}; };
    WillSaveAllCounter saves;
    int replies = 0;
    std::optional<bool> reply;
    delegate.applicationShouldTerminate([&](bool value) {
        ++replies;
        reply = value;
    });
    // Looks the box up afresh at each call, since it comes and goes during the test. A hidden box
    // does not count, so a null result means that no question is on screen.
    const auto question = [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                return box;
        return static_cast<QMessageBox *>(nullptr);
    };
    QTRY_VERIFY(question());
    // B is named too, although only A has been asked so far: the text covers the unsaved documents
    // of all windows. The list is built with QLocale because its separators depend on the language
    // of the machine.
    QCOMPARE(question()->text(), QStringLiteral("Saving %1…").arg(QLocale().createSeparatedList({QStringLiteral("“A”"), QStringLiteral("“B”")})));
    QCOMPARE(question()->informativeText(),
             QStringLiteral("Quitting waits until the notes are saved. If you quit now, the changes not yet saved are lost."));
    QAbstractButton *button = nullptr;
    for (QAbstractButton *candidate : question()->buttons())
        if (candidate->text() == (wait ? QStringLiteral("Wait") : QStringLiteral("Quit Without Saving")))
            button = candidate;
    QVERIFY(button);
    button->click();
    if (wait) {
        // Pressing Wait must not answer the quit by itself; only the documents' own answer does.
        QTest::qWait(50);
        QVERIFY(!reply);
        a->pending(true);
    }
    QTRY_VERIFY(reply);
    QVERIFY(*reply);
    QTRY_VERIFY(!question());
    // The late answer to a quit that has already gone ahead. The counts below must still be one
    // reply and one notification.
    if (!wait)
        a->pending(true);
    QTest::qWait(10);
    QCOMPARE(replies, 1);
    QCOMPARE(saves.count, 1);
    // Quit Without Saving ends the round while A is saving, so B is never asked. After Wait, A's
    // answer leads on to B.
    QCOMPARE(asked, wait ? (QStringList{"A", "B"}) : QStringList{"A"});
}

void QuitTests::modifiedDraftAnswers_data()
{
    QTest::addColumn<SaveAnswer>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("Save") << SaveAnswer::save << true;
    QTest::newRow("Don't Save") << SaveAnswer::dontSave << true;
    QTest::newRow("Cancel") << SaveAnswer::cancel << false;
}

// Runs the quit against real drafts: the first window has nothing to save and the second holds one
// edited draft, so the single prompt has to come from the second. `terminate` only counts, and
// each answer is then checked against the file, the draft's state and its tab.
void QuitTests::modifiedDraftAnswers()
{
    QFETCH(SaveAnswer, answer);
    QFETCH(bool, goesOn);
    Testing::WorkspaceFixture clean;
    Testing::WorkspaceFixture edited;
    const Panorel::TabID tab = edited.addTab(draftTabURL());
    DocumentManager &draft = edited.document(tab);
    // The tab's document is not there at once; typing has to wait for it.
    QTRY_VERIFY(draft.hasDocument());
    edited.page(tab).type(draft, QStringLiteral("# Plans\n\nKeep these.\n"));
    QVERIFY(draft.isModified());
    const QString location = edited.documents.path(QStringLiteral("Plans.md"));
    edited.documents.prompter.saveAnswers = {answer};
    // Given in every row, though only Save may write there. That makes the existence check below
    // meaningful for Don't Save and Cancel as well.
    edited.documents.prompter.saveLocation = location;

    QWidget firstWindow, secondWindow;
    WindowDocuments::attach(&firstWindow, std::make_shared<WorkspaceStateDocuments>(clean.state.get()));
    WindowDocuments::attach(&secondWindow, std::make_shared<WorkspaceStateDocuments>(edited.state.get()));
    AppDelegate delegate;
    delegate.windowList = [&] { return QList<QWidget *>{&firstWindow, &secondWindow}; };
    int terminated = 0;
    delegate.terminate = [&] { ++terminated; };
    delegate.requestQuit();
    QTRY_VERIFY(!delegate.isQuitPending());
    // One prompt, for the one draft (Save then asks where).
    QCOMPARE(edited.documents.prompter.asked.filter(QStringLiteral("save?|")).size(), 1);
    QCOMPARE(terminated, goesOn ? 1 : 0);
    QCOMPARE(AppDelegate::isTerminating(), goesOn);
    QCOMPARE(QFileInfo::exists(location), answer == SaveAnswer::save);
    if (answer == SaveAnswer::save)
        QCOMPARE(Testing::DocumentFixture::read(location), QByteArray("# Plans\n\nKeep these.\n"));
    if (answer == SaveAnswer::cancel)
        QVERIFY(draft.isModified());
    // A draft whose text the user discarded goes with the quit; the others stay.
    QCOMPARE(edited.active().contains(tab), answer != SaveAnswer::dontSave);
}

// Don't Save is only a promise until the whole quit is settled. Closing the draft as soon as it is
// answered would lose it when a later window cancels, so the test looks at the tab after a
// cancelled quit and again after one that goes ahead.
void QuitTests::discardedDraftStaysUntilAQuitGoesAhead()
{
    Testing::WorkspaceFixture drafts;
    Testing::WorkspaceFixture notes;
    const Panorel::TabID draftTab = drafts.addTab(draftTabURL());
    const Panorel::TabID otherTab = notes.addTab(draftTabURL());
    // Both fixtures need a modified draft, or their window would have nothing to ask about.
    for (auto [fixture, tab] : {std::pair(&drafts, draftTab), std::pair(&notes, otherTab)}) {
        DocumentManager &document = fixture->document(tab);
        QTRY_VERIFY(document.hasDocument());
        fixture->page(tab).type(document, QStringLiteral("# Plans\n"));
    }
    QWidget firstWindow, secondWindow;
    WindowDocuments::attach(&firstWindow, std::make_shared<WorkspaceStateDocuments>(drafts.state.get()));
    WindowDocuments::attach(&secondWindow, std::make_shared<WorkspaceStateDocuments>(notes.state.get()));
    AppDelegate delegate;
    delegate.windowList = [&] { return QList<QWidget *>{&firstWindow, &secondWindow}; };
    int terminated = 0;
    delegate.terminate = [&] { ++terminated; };

    // Don't Save for the draft, then Cancel for the other window's: the window stays as it was.
    drafts.documents.prompter.saveAnswers = {SaveAnswer::dontSave};
    notes.documents.prompter.saveAnswers = {SaveAnswer::cancel};
    delegate.requestQuit();
    QTRY_VERIFY(!delegate.isQuitPending());
    QCOMPARE(terminated, 0);
    QVERIFY(drafts.active().contains(draftTab));

    // The next quit goes ahead without asking about it again, and the draft goes with it.
    notes.documents.prompter.saveAnswers = {SaveAnswer::dontSave};
    delegate.requestQuit();
    QTRY_VERIFY(!delegate.isQuitPending());
    QCOMPARE(terminated, 1);
    // Counted over both quits: one prompt in the first and none in the second, because the earlier
    // Don't Save still holds.
    QCOMPARE(drafts.documents.prompter.asked.filter(QStringLiteral("save?|")).size(), 1);
    QVERIFY(!drafts.active().contains(draftTab));
    QVERIFY(!notes.active().contains(otherTab));
}

void QuitTests::readOnlyDocumentNeverAsks()
{
    Testing::WorkspaceFixture fixture;
    const QString path = fixture.documents.write(QStringLiteral("notes.md"), "# Notes\n");
    const Panorel::TabID tab = fixture.addTab(QUrl::fromLocalFile(path));
    DocumentManager &document = fixture.document(tab);
    QTRY_VERIFY(document.hasDocument());
    // Auto-save is switched off so that the typed change stays unsaved. Read-only is set only
    // after typing, which leaves a document that is both modified and read-only.
    fixture.documents.defaults.set(QStringLiteral("autoSaveEnabled"), false);
    fixture.page(tab).type(document, QStringLiteral("# Notes\n\nchanged\n"));
    document.setReadOnly(true);
    QVERIFY(document.isModified());

    QWidget window;
    WindowDocuments::attach(&window, std::make_shared<WorkspaceStateDocuments>(fixture.state.get()));
    AppDelegate delegate;
    delegate.windowList = [&] { return QList<QWidget *>{&window}; };
    // Modified alone does not hold up a quit: for a read-only document the reply is `now`, without
    // a prompt.
    QCOMPARE(delegate.applicationShouldTerminate([](bool) {}), AppDelegate::TerminateReply::now);
    QVERIFY(fixture.documents.prompter.asked.isEmpty());
}

// While one quit waits for an answer, a second request must neither ask again nor lead to a second
// termination.
void QuitTests::quitRequestsDoNotOverlap()
{
    QStringList asked;
    QWidget window;
    auto documents = std::make_shared<ScriptedDocuments>(QStringLiteral("A"), asked);
    documents->answer = std::nullopt;
    WindowDocuments::attach(&window, documents);
    AppDelegate delegate;
    delegate.windowList = [&] { return QList<QWidget *>{&window}; };
    int terminated = 0;
    delegate.terminate = [&] { ++terminated; };
    delegate.requestQuit();
    QTRY_VERIFY(documents->pending);
    delegate.requestQuit(); // Quit again, or the last window closing meanwhile
    QTest::qWait(10);
    QCOMPARE(asked.size(), 1);
    documents->pending(true);
    // Compared without waiting: the last answer finishes the quit within the call, including
    // `terminate` and clearing the pending state.
    QCOMPARE(terminated, 1);
    QVERIFY(!delegate.isQuitPending());
}

void QuitTests::closeProxy_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("windowRefuses");
    QTest::addColumn<bool>("closes");
    // `answer` matters only in the modified rows, since otherwise nobody is asked. The second row
    // shows that having nothing to save is not enough to close: the window's own close handling
    // still has its say.
    QTest::newRow("nothing to save") << false << true << false << true;
    QTest::newRow("nothing to save, the window keeps itself open") << false << true << true << false;
    QTest::newRow("modified, Cancel") << true << false << false << false;
    QTest::newRow("modified, Save or Don't Save") << true << true << false << true;
}

void QuitTests::closeProxy()
{
    QFETCH(bool, modified);
    QFETCH(bool, answer);
    QFETCH(bool, windowRefuses);
    QFETCH(bool, closes);
    QStringList asked;
    Window window;
    window.refuses = windowRefuses;
    auto documents = std::make_shared<ScriptedDocuments>(QStringLiteral("A"), asked);
    documents->modified = modified;
    documents->answer = answer;
    WindowDocuments::attach(&window, documents);
    AppDelegate delegate;
    delegate.installCloseProxy(&window);
    // Installed a second time on purpose. Two proxies on one window could each ask about the same
    // close, so the second call must add nothing.
    delegate.installCloseProxy(&window);
    QCOMPARE(window.findChildren<WindowCloseProxy *>().size(), 1);
    window.show();
    window.close();
    // The close may be completed from the event loop after the answer, so visibility is checked
    // only after it has turned.
    QTest::qWait(20);
    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(asked.size(), modified ? 1 : 0);
}

// The proxy is installed and the documents stay modified, so closing the window would normally
// ask. Here the close comes out of `terminate`, when the quit has already settled the documents.
void QuitTests::closeDuringQuitIsNotAskedAgain()
{
    QStringList asked;
    Window window;
    auto documents = std::make_shared<ScriptedDocuments>(QStringLiteral("A"), asked);
    WindowDocuments::attach(&window, documents);
    AppDelegate delegate;
    delegate.installCloseProxy(&window);
    delegate.windowList = [&] { return QList<QWidget *>{&window}; };
    delegate.terminate = [&] { window.close(); };
    window.show();
    delegate.requestQuit();
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(asked.size(), 1); // the quit's question, not a second one from the close
}

void QuitTests::sessionEndLeavesNothingQuitting_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("allowsInteraction");
    // Two ways to end up without a question: nothing is modified, or something is but the session
    // manager allows no interaction. Neither may hold the session back.
    QTest::newRow("nothing to ask") << false << true;
    QTest::newRow("no questions allowed") << true << false;
}

void QuitTests::sessionEndLeavesNothingQuitting()
{
    QFETCH(bool, modified);
    QFETCH(bool, allowsInteraction);
    QStringList asked;
    Window window;
    auto documents = std::make_shared<ScriptedDocuments>(QStringLiteral("A"), asked);
    documents->modified = modified;
    // Would cancel if it were asked. During the session's end it must not be; the close further
    // down is what uses it, and there it keeps the window open.
    documents->answer = false;
    WindowDocuments::attach(&window, documents);
    AppDelegate delegate;
    delegate.installCloseProxy(&window);
    delegate.windowList = [&] { return QList<QWidget *>{&window}; };
    WillSaveAllCounter saves;
    bool heldBack = false;
    delegate.sessionWillEnd([&] { return allowsInteraction; }, [&] { heldBack = true; });
    QCOMPARE(saves.count, 1);
    QVERIFY(!heldBack);
    QVERIFY(asked.isEmpty());
    // The session manager decides whether the session ends; until then nothing quits.
    QVERIFY(!AppDelegate::isTerminating());

    // The end was cancelled: closing the window still asks about its modified document.
    documents->modified = true;
    window.show();
    window.close();
    QTest::qWait(20);
    QVERIFY(window.isVisible());
    QCOMPARE(asked, QStringList{QStringLiteral("A")});
}

// No quit is requested from the delegate directly; the event sent to the application has to start
// it. The first event meets a Cancel and must leave everything as it was, so that the second can
// go through.
void QuitTests::quitEventRunsTheQuitRoutine()
{
    QStringList asked;
    Window window;
    auto documents = std::make_shared<ScriptedDocuments>(QStringLiteral("A"), asked);
    documents->answer = false;
    WindowDocuments::attach(&window, documents);
    AppDelegate delegate;
    delegate.windowList = [&] { return QList<QWidget *>{&window}; };
    int terminated = 0;
    delegate.terminate = [&] { ++terminated; };
    delegate.applicationDidFinishLaunching();
    window.show();

    // The session's end reaches the application as its quit event: the Quit questions,
    // not windows closing one by one.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    QTRY_VERIFY(!delegate.isQuitPending());
    QCOMPARE(asked, QStringList{QStringLiteral("A")});
    // Cancelled: the window was asked once and nothing ended. The flag must be clear again too, as
    // the next event starts a fresh quit.
    QCOMPARE(terminated, 0);
    QVERIFY(window.isVisible());
    QVERIFY(!AppDelegate::isTerminating());

    documents->answer = true;
    QCoreApplication::sendEvent(qApp, &quit);
    QTRY_COMPARE(terminated, 1);
    QVERIFY(window.isVisible()); // the process ends with its windows, as after Quit
}

void QuitTests::terminationSignalsAskToQuit_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void QuitTests::terminationSignalsAskToQuit()
{
    QFETCH(int, signalNumber);
    // Has to exist before anything is raised: the default action of SIGTERM, SIGINT and SIGHUP is
    // to end the process, which here is the test itself.
    TerminationSignals termination;
    QSignalSpy received(&termination, &TerminationSignals::received);
    // Raised twice before the event loop turns: both arrive, in order, on this thread.
    QCOMPARE(std::raise(signalNumber), 0);
    QCOMPARE(std::raise(signalNumber), 0);
    // The signal object reports from the event loop, so the spy is polled. Two entries show that
    // the second raise was not merged into the first.
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.at(0).at(0).toInt(), signalNumber);
}
