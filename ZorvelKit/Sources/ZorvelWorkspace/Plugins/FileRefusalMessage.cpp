/*
 * Builds the two texts shown for a refused file operation. A rename onto a taken name gets its own
 * pair; any other refusal gets a sentence chosen by operation in whatFailed(), paired with the
 * refusal's reason. Operations that can cover several items go through itemsText(), which picks
 * the singular or the counted form.
 */
#include "ZorvelWorkspace/Plugins/FileRefusalMessage.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"

#include <cerrno>

namespace Zorvel {

namespace {

using Operation = FileRefusal::Operation;

// The sentence naming one item, or counting several; with the folder they were to go to
// when the sentence names one.
QString itemsText(const FileRefusal &refusal, const char *one, const char *several)
{
    // The folder decides how many placeholders are filled, so it must be set for sentences that
    // name one (move, copy) and empty for those that don't (trash, delete).
    const bool toFolder = !refusal.folder.isEmpty();
    if (refusal.names.size() == 1) {
        const QString text = WorkspaceTexts::text(one);
        // The two-argument arg() fills both places in one pass, so a file name that itself
        // contains "%2" is not mistaken for the folder's place.
        return toFolder ? text.arg(refusal.names.first(), refusal.folder) : text.arg(refusal.names.first());
    }
    // An empty list of names also lands here. The number takes %n, so the folder is %1 in these
    // sentences, not %2 as in the singular ones.
    const QString text = WorkspaceTexts::counted(several, int(refusal.names.size()));
    return toFolder ? text.arg(refusal.folder) : text;
}

QString whatFailed(const FileRefusal &refusal)
{
    // There is no default case, so a compiler can warn when a new operation lacks a sentence. A
    // value outside the enum gives empty text.
    switch (refusal.operation) {
    case Operation::rename:
        // value(0) yields an empty string for an empty list, where first() would require an
        // element.
        return WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "\u201c%1\u201d couldn\u2019t be renamed to \u201c%2\u201d."))
            .arg(refusal.names.value(0), refusal.newName);
    case Operation::createFile:
        return WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "A new file couldn\u2019t be created in \u201c%1\u201d."))
            .arg(refusal.folder);
    case Operation::createFolder:
        return WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "A new folder couldn\u2019t be created in \u201c%1\u201d."))
            .arg(refusal.folder);
    case Operation::move:
        return itemsText(refusal, QT_TRANSLATE_NOOP("ZorvelWorkspace", "\u201c%1\u201d couldn\u2019t be moved to \u201c%2\u201d."),
                         QT_TRANSLATE_N_NOOP("ZorvelWorkspace", "%n items couldn\u2019t be moved to \u201c%1\u201d."));
    case Operation::copy:
        return itemsText(refusal, QT_TRANSLATE_NOOP("ZorvelWorkspace", "\u201c%1\u201d couldn\u2019t be copied to \u201c%2\u201d."),
                         QT_TRANSLATE_N_NOOP("ZorvelWorkspace", "%n items couldn\u2019t be copied to \u201c%1\u201d."));
    case Operation::trash:
        return itemsText(refusal, QT_TRANSLATE_NOOP("ZorvelWorkspace", "\u201c%1\u201d couldn\u2019t be moved to the Trash."),
                         QT_TRANSLATE_N_NOOP("ZorvelWorkspace", "%n items couldn\u2019t be moved to the Trash."));
    case Operation::remove:
        return itemsText(refusal, QT_TRANSLATE_NOOP("ZorvelWorkspace", "\u201c%1\u201d couldn\u2019t be deleted."),
                         QT_TRANSLATE_N_NOOP("ZorvelWorkspace", "%n items couldn\u2019t be deleted."));
    }
    return {};
}

} // namespace

FileRefusalMessage FileRefusalMessage::of(const FileRefusal &refusal)
{
    // The tree never replaces an item: a rename onto a name the folder has is refused.
    if (refusal.operation == Operation::rename && refusal.error == EEXIST)
        return {WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "The name \u201c%1\u201d is already taken.")).arg(refusal.newName),
                WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Please choose a different name."))};
    // The reason is passed on as it is, also for EEXIST from an operation other than a rename.
    return {whatFailed(refusal), refusal.reason};
}

} // namespace Zorvel
