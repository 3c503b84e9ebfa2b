/*
 * Looks up the process-wide prompter at each call: the pointer last installed, or a shared
 * windowless fallback while that is null.
 */
#include "Core/Editor/Document/DocumentPrompter.h"

#include <QtGlobal>

namespace Tessaryn {

namespace {

// Without windows nothing can be asked: nothing is saved, moved or dropped, and
// the alerts go to the log.
class HeadlessPrompter : public DocumentPrompter {
public:
    // Cancel makes promptToSaveIfNeeded answer false with the note still modified; Don't Save
    // would clear that mark.
    SaveAnswer askToSaveChanges(const QString &) override { return SaveAnswer::cancel; }
    void showPullFailed(const QString &documentName) override
    {
        qWarning("Unable to save \"%s\": the editor did not hand over its text", qUtf8Printable(documentName));
    }
    // None ends showSavePanel before anything is written.
    std::optional<QString> chooseSaveLocation(const QString &, const QString &) override { return std::nullopt; }
    void showSaveFailed(const QString &documentName, const DocumentError &error) override
    {
        qWarning("Couldn't save \"%s\": %s", qUtf8Printable(documentName), qUtf8Printable(error.description));
    }
    ExternalChangeAnswer askAboutExternalChange(const QString &, bool) override { return ExternalChangeAnswer::keepMine; }
};

// Returns the pointer by reference, so the setter can assign through it.
DocumentPrompter *&installedPrompter()
{
    static DocumentPrompter *prompter = nullptr;
    return prompter;
}

} // namespace

DocumentPrompter &DocumentPrompter::applicationPrompter()
{
    if (DocumentPrompter *prompter = installedPrompter())
        return *prompter;
    // Built on first need and kept until exit, so references to it outlast a later install.
    static HeadlessPrompter headless;
    return headless;
}

void DocumentPrompter::setApplicationPrompter(DocumentPrompter *prompter)
{
    // References handed out earlier still lead to the previous prompter.
    installedPrompter() = prompter;
}

} // namespace Tessaryn
