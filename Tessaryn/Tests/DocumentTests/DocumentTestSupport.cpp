/*
 * Lets tests drive a real DocumentManager with no editor and no dialogs. makeManager passes the
 * fixture's settings, version store, scripted prompter and timings to a manager, then attaches a
 * FakePage: text reaches the page by signals and goes back through textProvider when the document
 * pulls it. Page calls, questions and toasts are logged as strings, mostly with "|" between the
 * parts, so a test can compare whole sequences. open and autosave run the event loop until the
 * work ends, for at most five seconds.
 */
#include "DocumentTestSupport.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace Tessaryn::Testing {

// The signal connections use m_receiver as their context and so end with the page. The two
// function members have no such tie, so they carry a QPointer to it and check that first.
void FakePage::attach(DocumentManager &manager)
{
    // It takes the place of any page the document had: what the document sends the page
    // reaches this one alone.
    QObject::disconnect(&manager, &DocumentManager::markdownToShow, nullptr, nullptr);
    // A null receiver drops every connection to the signal, a test's own spy included, so spies
    // belong after attach.
    QObject::disconnect(&manager, &DocumentManager::contentToReplace, nullptr, nullptr);
    QObject::disconnect(&manager, &DocumentManager::headingToScrollTo, nullptr, nullptr);
    QObject::disconnect(&manager, &DocumentManager::readOnlyToApply, nullptr, nullptr);
    QObject::connect(&manager, &DocumentManager::markdownToShow, &m_receiver,
                     [this](const QString &markdown, const QString &path, const std::optional<QString> &anchor) {
                         text = markdown;
                         calls << QStringLiteral("setMarkdown|%1|%2").arg(path, anchor.value_or(QStringLiteral("null")));
                     });
    QObject::connect(&manager, &DocumentManager::contentToReplace, &m_receiver,
                     [this](const std::optional<QString> &markdown, const QString &path) {
                         // A replacement without text leaves the page's text as it was, but is
                         // still logged.
                         text = markdown.value_or(text);
                         calls << QStringLiteral("replaceContent|%1").arg(path);
                         // Noted as the replacement arrives, since the hold may be gone by the
                         // time the test looks.
                         replacedWhileHeld << (holdsLive > 0);
                     });
    manager.holdTheNote = [this, page = QPointer<QObject>(&m_receiver)]() -> NoteHold {
        if (!page)
            return {};
        // holdsTaken only grows, while holdsLive falls again on release; a test can thus tell
        // "held and let go" from "never held".
        ++holdsTaken;
        ++holdsLive;
        return NoteHold([this, page] {
            if (page)
                --holdsLive;
        });
    };
    // A document can outlive its test's page (a save or load still running as the test
    // ends): a page that is gone has no text to give, like the editor's own page.
    manager.textProvider = [this, page = QPointer<QObject>(&m_receiver)](DocumentManager::TextCompletion completion) {
        // A pull ends in one of three ways: no text, an answer held back with a copy of the text
        // as it is now, or an answer at once. Typing after a held pull does not change what that
        // pull gets.
        if (!page || !answers)
            completion(std::nullopt);
        else if (deferPulls)
            m_pending.append({std::move(completion), text});
        else
            completion(text);
    };
    QObject::connect(&manager, &DocumentManager::headingToScrollTo, &m_receiver,
                     [this](const QString &anchor) { calls << QStringLiteral("scroll|%1").arg(anchor); });
    QObject::connect(&manager, &DocumentManager::readOnlyToApply, &m_receiver,
                     [this](bool flag) { calls << QStringLiteral("setReadOnly|%1").arg(flag); });
}

void FakePage::type(DocumentManager &manager, const QString &newText)
{
    // The text changes before the report, so a pull set off by markModified already sees it.
    text = newText;
    manager.markModified();
}

void FakePage::answerPendingPulls()
{
    // The list is emptied before the first answer: a completion may pull again, and that new pull
    // must join a fresh list, not the one being walked.
    const auto pending = std::exchange(m_pending, {});
    for (const auto &[completion, snapshot] : pending)
        completion(snapshot);
}

AutoSaveTimer::Scheduler FakeScheduler::scheduler()
{
    // The function keeps a pointer to this object, which must outlive every timer using it. The
    // running number keeps actions due at the same moment in the order they were scheduled.
    return [this](int delayMs, std::function<void()> action) {
        m_entries.push_back({m_now + delayMs, m_order++, std::move(action)});
    };
}

// With actions due at 40 and 100, advance(60) from 0 runs the first at time 40. If that one
// schedules another 10 ms later, it is due at 50 and runs too; the clock then stops at 60 and the
// action due at 100 stays.
void FakeScheduler::advance(int ms)
{
    const qint64 until = m_now + ms;
    for (;;) {
        const auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_entries.end() || next->due > until)
            break;
        // The clock stands at the action's own due time while it runs, so a delay it asks for
        // counts from there and not from the end of the step.
        m_now = next->due;
        // Taken out and erased before the call, because the action may add entries, which can
        // invalidate the iterator.
        const std::function<void()> action = std::move(next->action);
        m_entries.erase(next);
        action();
    }
    m_now = until;
}

DocumentPrompter::LinkAnswer FakePrompter::askAboutLinkInPlace(const QString &documentName, const QString &pointsTo, bool linkTurned)
{
    asked << QStringLiteral("link?|%1|%2%3").arg(documentName, pointsTo, linkTurned ? QStringLiteral("|turned") : QString());
    return linkAnswer;
}

DocumentPrompter::SaveAnswer FakePrompter::askToSaveChanges(const QString &documentName)
{
    asked << QStringLiteral("save?|") + documentName;
    // Answers are used up in order; a question beyond the script gets cancel.
    return saveAnswers.isEmpty() ? SaveAnswer::cancel : saveAnswers.takeFirst();
}

void FakePrompter::showPullFailed(const QString &documentName)
{
    asked << QStringLiteral("pullFailed|") + documentName;
}

bool FakePrompter::askToGoOnWithoutLostChanges(const QString &documentName)
{
    asked << QStringLiteral("lostChanges|") + documentName;
    return goOnWithoutLostChanges;
}

bool FakePrompter::askToGoOnWithoutKeysNotTaken(const QString &documentName, const QString &keys)
{
    asked << QStringLiteral("keys not taken: %1: %2").arg(documentName, keys);
    return goOnWithoutKeysNotTaken;
}

std::optional<QString> FakePrompter::chooseSaveLocation(const QString &proposedName, const QString &folder)
{
    Q_UNUSED(folder);
    asked << QStringLiteral("panel|") + proposedName;
    // Runs before saveLocation is read, so the callback can still change the answer. With no
    // location set, the panel counts as dismissed.
    if (whilePanelIsOpen)
        whilePanelIsOpen();
    return saveLocation;
}

void FakePrompter::showSaveFailed(const QString &documentName, const DocumentError &error)
{
    asked << QStringLiteral("saveFailed|%1|%2").arg(documentName, error.description);
}

DocumentPrompter::ExternalChangeAnswer FakePrompter::askAboutExternalChange(const QString &documentName, bool changesUnkept)
{
    asked << QStringLiteral("external?|") + documentName + (changesUnkept ? QStringLiteral("|changes unkept") : QString());
    return externalAnswer;
}

// The clock lambdas read the fixture's fields on each call, so advanceClock moves the version
// store's time as well. Members are built in declaration order: the folder, settings and clock
// fields must stay declared above versions.
DocumentFixture::DocumentFixture()
    : defaults(m_dir.filePath(QStringLiteral("defaults.json")))
    , versions(Platform::FileVersionStore(m_dir.filePath(QStringLiteral("Versions")), [this] { return now; }), settings,
               VersionStore::Clock{[this] { return monotonicMs; }, [this] { return now; }})
{
    timings.autoSaveMs = 40;
    timings.replaceRetryMs = 10;
    timings.replaceRetries = 10;
    timings.missingFileRecheckMs = 80;
}

QString DocumentFixture::write(const QString &name, const QByteArray &bytes) const
{
    // Writes in place, so an existing file keeps its inode. A failed open is not reported; the
    // path comes back either way.
    const QString filePath = path(name);
    QFile file(filePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return filePath;
}

QByteArray DocumentFixture::read(const QString &filePath)
{
    QFile file(filePath);
    // A file that cannot be opened reads as empty, just like one that holds nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint64 DocumentFixture::inode(const QString &filePath)
{
    struct stat info {};
    // Zero means stat failed. A link is followed, so the number is that of its target.
    return ::stat(QFile::encodeName(filePath).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

// Timings, scheduler and services are copied as they stand now, so a test sets them before this
// call. The rest are pointers into the fixture, which has to outlive the manager.
std::unique_ptr<DocumentManager> DocumentFixture::makeManager(FakePage &page)
{
    DocumentManager::Dependencies dependencies;
    dependencies.settings = &settings;
    dependencies.versions = &versions;
    dependencies.prompter = &prompter;
    dependencies.services = services;
    dependencies.outside = &outside;
    dependencies.timings = timings;
    dependencies.scheduler = scheduler;
    auto manager = std::make_unique<DocumentManager>(dependencies);
    QObject::connect(manager.get(), &DocumentManager::toastRequested, manager.get(),
                     [this](const QString &title, const std::optional<QString> &detail) {
                         // A toast without detail still ends in "|".
                         toasts << title + QLatin1Char('|') + detail.value_or(QString());
                     });
    page.attach(*manager);
    return manager;
}

bool DocumentFixture::open(DocumentManager &manager, const QString &filePath)
{
    // An open that another one overtakes (a tab that is shown loads its address from the
    // event loop) finishes before the file's text is in: the document is open once the
    // text is shown, or at once when the file was open already.
    const QUrl url = QUrl::fromLocalFile(filePath);
    // Asked before the open, which would make it true in any case. A file already open may send no
    // text, and waiting for some would then time out.
    const bool openAlready = manager.hasDocument() && manager.fileURL() == url;
    QSignalSpy shown(&manager, &DocumentManager::markdownToShow);
    bool finished = false;
    bool failed = false;
    manager.openDocument(url, [&](std::optional<DocumentError> error) {
        finished = true;
        failed = error.has_value();
    });
    const auto done = [&] { return finished && (failed || openAlready || !shown.isEmpty()); };
    return QTest::qWaitFor(done, 5000) && !failed;
}

bool DocumentFixture::autosave(DocumentManager &manager)
{
    bool done = false;
    if (!manager.autoSaveIfNeeded([&done] { done = true; }))
        return false;
    return QTest::qWaitFor([&done] { return done; }, 5000);
}

} // namespace Tessaryn::Testing
