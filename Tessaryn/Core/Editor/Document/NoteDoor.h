#pragma once

#include "Platform/FileVersionStore.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace Tessaryn {

class DocumentManager;
class OutsideChanges;
class VersionStore;

// The one door through which a note's text gives way to another: the file's text after another
// program changed it (reloaded, asked or not), a version restored, what another tab of the
// same file wrote, the note's text merged with that at a save, the same text under the file's
// new name, and the text last known given to a page that started again. Every one goes the
// same way:
// 1. From the moment it begins, what the user types waits at the note, and its caret where it
//    is (the note is held, NoteHold), and nothing is saved.
// 2. The page's text is read, with every key it took before (a page that cannot say shows the
//    text last known, at best).
// 3. On a worker: the file's text is read, and the text the screen shows is kept as a version
//    unless the file or a stored version holds it already (a restore keeps the file's text too,
//    and writes the version over the file only over the file it kept).
// 4. Back on this thread: text the screen shows that is in neither the file nor the history
//    counts as the user's unsaved text and is replaced only with the user's word; keys the page
//    took that it had not reported yet keep the note's text (another tab's write is merged with
//    it later instead). Otherwise the new text goes to the page, which carries the caret
//    through the change; the keys that waited go there, in order.
// Nothing is replaced when the note moved on meanwhile. GUI thread.
class NoteDoor : public QObject {
    Q_OBJECT
public:
    struct Replacement {
        enum class Kind {
            fileText,      // the file's text, after another program changed it
            version,       // a stored version, written over the file
            writtenHere,   // what another tab of this process wrote to the file (`text`)
            merged,        // the note's text (`from`, as pulled for a save) merged with another
                           // tab's write (`text`), before the save writes it
            moved,         // the same text, its file at the new path `path`
            pageRestarted, // the text last known, to a page that started again
        };
        Kind kind = Kind::fileText;
        QString path;
        std::optional<Platform::FileVersion> version;
        QString text;
        QString from;
        // fileText: the user answered Reload to a question that said the text shown cannot be kept.
        bool lossConfirmed = false;
        // Told whether the note's text was replaced (false: it was left as it was).
        std::function<void(bool replaced)> done;

        static Replacement fileText(const QString &path, bool lossConfirmed = false);
        static Replacement restore(const QString &path, const Platform::FileVersion &version);
        static Replacement writtenHere(const QString &path, const QString &text, const QString &commonBase);
        static Replacement merged(const QString &path, const QString &mergedText, const QString &pulledText);
        static Replacement moved(const QString &newPath);
        static Replacement pageRestarted();
    };

    explicit NoteDoor(OutsideChanges &owner, QObject *parent = nullptr);

    void enter(DocumentManager &note, Replacement replacement);

    // A version brought back where no note of the window shows the file (the version window of
    // a tab that moved on): the file's text is kept first and the version written over it, and
    // every note of the file follows it as it follows a save here (by this door), never taking
    // it for another program's change. False when the file is gone or its text could not be kept.
    static bool restoreWithoutANote(VersionStore &versions, const QString &path, const Platform::FileVersion &version);

private:
    struct Work;
    // Step 4, once the worker is done.
    void arrive(DocumentManager &note, const Replacement &replacement, bool shownKnown, const Work &work, qint64 generation);
    void move(DocumentManager &note, const Replacement &replacement);

    OutsideChanges &m_owner;
};

} // namespace Tessaryn
