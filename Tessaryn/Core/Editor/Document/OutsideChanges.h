#pragma once

#include "Core/Concurrency/LatestResult.h"
#include "Core/Editor/Document/DocumentText.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/FileIdentity.h"
#include "Platform/FileStamp.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class FileSourceWatch;
}

namespace Tessaryn {

class ChangeQuestions;
class DocumentManager;
class NoteDoor;

// The application's one owner of the files its notes show, as other programs change them. It
// follows each open note's file: a watch on it, and the file held by its identity, so that it
// is found where another program moved it. It tells what the note's path holds now (the file
// the note opened, another file, a link and where it points, a pipe or a device, nothing) and
// compares what changed with what the note knows; then, by the user's policy, the note keeps
// its text, is asked about the change (once per file, however many tabs show it:
// ChangeQuestions), or has its text replaced, which only the door does (NoteDoor). A link that
// takes the place of an open note, or turns elsewhere, is another file: the user is asked,
// told where it points, and nothing is read from it, copied into the history or written
// through it without the user's word. A note asks before it writes over its file and says
// what it expects to replace; the owner looks at anything else found there as a change.
// Reading and comparing a changed file runs on a worker. GUI thread.
class OutsideChanges : public QObject {
    Q_OBJECT
public:
    explicit OutsideChanges(QObject *parent = nullptr);
    ~OutsideChanges() override;

    // The application's. Each note brings its settings and version store along.
    static OutsideChanges &shared();

    // What a note opened at its path: the file it reached (by its identity) and the link it
    // reached it through on purpose, when the path was a link.
    struct Opened {
        std::shared_ptr<const Platform::FileIdentity> identity;
        std::optional<QByteArray> link;
    };
    // What stands at the path now, as a note opens it there; safe on any thread.
    static Opened open(const QString &path);
    // Reads the note's file on any thread: never through a link, but through the link the note
    // was opened through only while that very link stands there, before and after the read.
    // `placeChanged`: something else stood there, and nothing read counts.
    static DocumentText::ReadResult readNotesFile(const QString &path, const std::optional<QByteArray> &throughLink,
                                                  bool *placeChanged);
    // The link the note was opened through, for readNotesFile.
    std::optional<QByteArray> linkOpenedThrough(const DocumentManager &note) const;

    // --- Following a note's file ------------------------------------------------------
    // The note shows the file it opened at the path: it is watched from now on. The pending
    // autosave is dropped, as a new watch drops it.
    void follow(DocumentManager &note, const QString &path, Opened opened);
    // The note goes on showing its file, at this path now (the same file, renamed, or made
    // again by a save): watched again, its identity taken anew only when it has none.
    void followAt(DocumentManager &note, const QString &path);
    // The note's file is no longer watched (the pending autosave is the note's to drop).
    void stopWatching(DocumentManager &note);
    void forget(const DocumentManager &note);
    bool isWatching(const DocumentManager &note) const;
    bool isAwaitingFile(const DocumentManager &note) const;

    // --- The note's own saves ------------------------------------------------------------
    // Before the note writes its text over its file: false when the file changed in a way not
    // looked at yet (it is, now: the policy holds), or when something else than the file now
    // stands in its place and the user has not said to write over it.
    bool mayWriteOver(DocumentManager &note, const QString &path);
    // What the note's save expects to replace there.
    Platform::AtomicFileWriter::Expected expectedAt(const DocumentManager &note, const QString &path) const;
    // Whether what stands at the path may be copied into the history as the note's file: the
    // file, or the file the link the note was opened through leads to.
    bool isTheNotesFile(const DocumentManager &note, const QString &path) const;
    // The note's save took the file's place: the new file is the one followed from now on.
    void ownWriteDone(DocumentManager &note, const QString &path);
    // The note's save found something else than it expected in the file's place, and wrote
    // nothing: looked at now. True when that was the file the note knows after all (its state
    // had moved on unseen, as when its attributes changed): the save may be tried again.
    bool ownWriteRefused(DocumentManager &note, const QString &path);

    // --- The user's answers -----------------------------------------------------------------
    // Keep Mine: the note's text is to be written over what the file holds now (or in place of
    // the link that stands there): that counts as seen.
    void keepTheNotesText(DocumentManager &note);
    // Follow the Link: the note shows the file the link in its place leads to, as a note opened
    // through a link does, and its text is replaced by that file's (through the door).
    void followTheLink(DocumentManager &note);
    // The link standing in the note's place, as asked about; none when none is.
    std::optional<QByteArray> linkInPlace(const DocumentManager &note) const;
    // The note was opened through a link on purpose: its file is what the link leads to.
    bool wasOpenedThroughALink(const DocumentManager &note) const;

    ChangeQuestions &questions() { return *m_questions; }
    NoteDoor &door() { return *m_door; }

    // The one reaction to the user's policy when the file no longer holds what the note
    // knows: false when the note's text must not be written over the file now.
    bool applyPolicy(DocumentManager &note, const QString &path);

private:
    friend class NoteDoor;

    struct Followed;
    // What a worker read of a changed file.
    struct Look;

    Followed &followed(const DocumentManager &note);
    const Followed *findFollowed(const DocumentManager &note) const;
    void watch(DocumentManager &note, const QString &path);
    void handleEvent(DocumentManager &note, int events, const std::optional<QByteArray> &movedTo);
    // Waits a moment for a file to appear at the path again, as when another program replaces
    // a file by deleting and writing it, then follows the file where it went, or finds it gone.
    void awaitReplacement(DocumentManager &note, const QString &path, int attempt, const std::optional<QByteArray> &movedTo);
    void followMove(DocumentManager &note, const QString &from, const QString &to);
    // Looks at what the path holds now and what changed, on a worker; `then` is told whether
    // the note's text may be written over it.
    void check(DocumentManager &note, const QString &path, std::function<void(bool)> then = {});
    // The same on this thread, for a save about to write.
    bool checkNow(DocumentManager &note, const QString &path);
    // What a path holds now that is not the note's file as it opened it: a link in its place
    // (asked about), nothing (the missing-file rules decide), or something to read. None
    // when there is something to read.
    std::optional<bool> judgePlace(DocumentManager &note, const QString &path);
    bool decide(DocumentManager &note, const QString &path, const Look &look);
    bool unreadableChange(DocumentManager &note, const QString &path, const DocumentError &error,
                          const std::optional<Platform::FileStamp> &stamp);
    void askAboutTheLink(DocumentManager &note, const QString &path, const QByteArray &link);

    std::unique_ptr<ChangeQuestions> m_questions;
    std::unique_ptr<NoteDoor> m_door;
    QHash<const DocumentManager *, std::shared_ptr<Followed>> m_followed;
};

} // namespace Tessaryn
