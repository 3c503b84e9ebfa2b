#pragma once

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/DocumentPrompter.h"
#include "Core/Editor/Document/DocumentServices.h"
#include "Core/Editor/Document/OutsideChanges.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/UserDefaults.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>
#include <optional>

namespace Tessaryn::Testing {

// Stands in for the editor page: holds the live text, answers pulls (at once or
// when told), and records what the document sent it.
class FakePage {
public:
    QString text;
    QStringList calls;
    bool answers = true;
    bool deferPulls = false;
    // The holds the document takes on the note for a replacement, taken and still held, and
    // whether one was held when each replacement reached the page.
    int holdsTaken = 0;
    int holdsLive = 0;
    QList<bool> replacedWhileHeld;

    void attach(DocumentManager &manager);
    // The user types: the page's text changes and the page reports it.
    void type(DocumentManager &manager, const QString &newText);
    // Answers the pulls held back, each with the text the page had when asked.
    void answerPendingPulls();
    int pendingPulls() const { return int(m_pending.size()); }

private:
    QList<std::pair<DocumentManager::TextCompletion, QString>> m_pending;
    // What the page's connections to the document live with.
    QObject m_receiver;
};

// Delays that pass only when a test moves the time on: the autosave timer's
// scheduler, without a wall clock.
class FakeScheduler {
public:
    AutoSaveTimer::Scheduler scheduler();
    // Runs, in due order, every action due within the next `ms`, and those they schedule.
    void advance(int ms);

private:
    struct Entry {
        qint64 due;
        quint64 order;
        std::function<void()> action;
    };
    qint64 m_now = 0;
    quint64 m_order = 0;
    std::vector<Entry> m_entries;
};

// Answers the document's questions from a script and records what was asked.
class FakePrompter : public DocumentPrompter {
public:
    QList<SaveAnswer> saveAnswers;
    std::optional<QString> saveLocation;
    ExternalChangeAnswer externalAnswer = ExternalChangeAnswer::keepMine;
    LinkAnswer linkAnswer = LinkAnswer::keepMine;
    std::function<void()> whilePanelIsOpen; // e.g. the page reports edits meanwhile
    bool goOnWithoutLostChanges = false;
    // How many holds of keys for a question were let go on before the question came.
    int holdsLetGoOn = 0;
    bool goOnWithoutKeysNotTaken = false;
    QStringList asked;

    std::shared_ptr<void> holdKeysForAQuestion() override { return std::make_shared<int>(0); }
    void letKeysGoOn(const std::shared_ptr<void> &) override { ++holdsLetGoOn; }
    bool askToGoOnWithoutKeysNotTaken(const QString &documentName, const QString &keys) override;

    SaveAnswer askToSaveChanges(const QString &documentName) override;
    void showPullFailed(const QString &documentName) override;
    bool askToGoOnWithoutLostChanges(const QString &documentName) override;
    std::optional<QString> chooseSaveLocation(const QString &proposedName, const QString &folder) override;
    void showSaveFailed(const QString &documentName, const DocumentError &error) override;
    ExternalChangeAnswer askAboutExternalChange(const QString &documentName, bool changesUnkept) override;
    LinkAnswer askAboutLinkInPlace(const QString &documentName, const QString &pointsTo, bool linkTurned) override;
};

// Records what the document reports to the file index.
class FakeServices : public DocumentServices {
public:
    QStringList moves; // "from -> to"

    void fileDidMove(const QString &from, const QString &to) override { moves << from + QStringLiteral(" -> ") + to; }
};

// A folder of real files, a defaults file, a version store with a fake clock and
// managers wired to fake pages, with short timings.
class DocumentFixture {
public:
    DocumentFixture();

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString write(const QString &name, const QByteArray &bytes) const;
    static QByteArray read(const QString &path);
    static quint64 inode(const QString &path);

    std::unique_ptr<DocumentManager> makeManager(FakePage &page);
    // Opens a file in a manager and waits until it is shown.
    bool open(DocumentManager &manager, const QString &path);

    // Starts an autosave and waits for it; false when none was due or it did not finish.
    static bool autosave(DocumentManager &manager);

    void advanceClock(qint64 ms) { monotonicMs += ms; now = now.addMSecs(ms); }

    QTemporaryDir m_dir;
    Platform::UserDefaults defaults;
    AppSettings settings{defaults};
    qint64 monotonicMs = 1'000'000;
    QDateTime now = QDateTime::currentDateTimeUtc();
    VersionStore versions;
    // The owner of outside changes of this fixture's documents alone.
    OutsideChanges outside;
    FakePrompter prompter;
    QStringList toasts;
    DocumentManager::Timings timings;
    AutoSaveTimer::Scheduler scheduler; // the event loop's timers when absent
    DocumentServices *services = nullptr; // none: no bookmarks, no file index
};

} // namespace Tessaryn::Testing
