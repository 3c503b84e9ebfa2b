/*
 * Asks the document questions with modal Qt dialogs, each built on the stack, run with exec and
 * answered from the button clicked or the file chosen. A call therefore blocks its caller in a
 * nested event loop until the user responds. Each dialog takes its parent from one lookup, which
 * also leads to the keyboard owner used to hold typed keys and let them go. Dismissing a question
 * gives the answer that changes least: cancel, keep mine or no file.
 */
#include "UI/Editor/Document/MessageBoxPrompter.h"

#include "Core/Workspace/PanelFolder.h"

#include "PlatformViews/KeyboardOwner.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace Tessaryn {

// An empty draftFolder is replaced by a default, so the save panel can call m_draftFolder without
// testing it.
MessageBoxPrompter::MessageBoxPrompter(QWidget *parent, DraftFolder draftFolder)
    : m_parent(parent)
    , m_draftFolder(draftFolder ? std::move(draftFolder) : DraftFolder([] { return PanelFolder::start(std::nullopt, {}); }))
{
}

// Looked up anew for each question, since m_parent turns null when its window is destroyed. The
// active window then stands in, and that may be null too, which leaves the dialog without a
// parent.
QWidget *MessageBoxPrompter::over() const
{
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

Platform::KeyboardOwner *MessageBoxPrompter::keyboardOwner() const
{
    QWidget *window = over();
    return window ? Platform::KeyboardOwner::of(window) : nullptr;
}

// Returns null when there is no window or no owner, and then no keys are held.
std::shared_ptr<void> MessageBoxPrompter::holdKeysForAQuestion()
{
    // The window's keyboard owner keeps what is typed for the question asked over it.
    Platform::KeyboardOwner *owner = keyboardOwner();
    return owner ? owner->holdKeys() : nullptr;
}

// Without an owner there is nothing to let go, which fits the null hold handed out in that case.
void MessageBoxPrompter::letKeysGoOn(const std::shared_ptr<void> &hold)
{
    if (Platform::KeyboardOwner *owner = keyboardOwner())
        owner->letGo(hold);
}

// Escape and closing the box both count as Cancel, and any result other than the two tested
// buttons falls through to cancel as well, so changes are given up only on an explicit Don't Save.
DocumentPrompter::SaveAnswer MessageBoxPrompter::askToSaveChanges(const QString &documentName)
{
    QMessageBox box(over());
    box.setWindowModality(Qt::ApplicationModal);
    box.setText(tr("Do you want to save the changes made to “%1”?").arg(documentName));
    box.setInformativeText(tr("Your changes will be lost if you don't save them."));
    QPushButton *save = box.addButton(tr("Save"), QMessageBox::AcceptRole);
    QPushButton *dontSave = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::save;
    if (box.clickedButton() == dontSave)
        return SaveAnswer::dontSave;
    return SaveAnswer::cancel;
}

// Reports only: there is no choice to hand back, and the caller goes on once the box is dismissed.
void MessageBoxPrompter::showPullFailed(const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning, tr("Unable to save “%1”").arg(documentName),
                    tr("Unable to save “%1”").arg(documentName), QMessageBox::Ok, over());
    box.setWindowModality(Qt::ApplicationModal);
    box.setInformativeText(tr("The editor is not ready. Please try again."));
    box.exec();
}

// True means going on without the changes. Cancel is both the default and the escape button, so a
// hasty Return or Escape gives false; unlike the question about saving, this one offers no way to
// save.
bool MessageBoxPrompter::askToGoOnWithoutLostChanges(const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning, tr("Unable to save “%1”").arg(documentName),
                    tr("Do you want to close “%1” without the changes made since it was last saved?").arg(documentName),
                    QMessageBox::NoButton, over());
    box.setWindowModality(Qt::ApplicationModal);
    box.setInformativeText(tr("Its editor stopped restarting and cannot hand them over. The file keeps the text last saved."));
    QPushButton *dontSave = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == dontSave;
}

bool MessageBoxPrompter::askToGoOnWithoutKeysNotTaken(const QString &documentName, const QString &typed)
{
    QMessageBox box(QMessageBox::Warning, tr("Typing did not reach “%1”").arg(documentName),
                    tr("Do you want to close “%1” without what was typed that its editor did not take?").arg(documentName),
                    QMessageBox::NoButton, over());
    box.setWindowModality(Qt::ApplicationModal);
    // A single arg call inserts the typed text, so a %1 the user typed is shown as it is and not
    // replaced.
    box.setInformativeText(tr("“%1” is not in the note.").arg(typed));
    QPushButton *goOn = box.addButton(tr("Close Without It"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == goOn;
}

// Gives the chosen path, or nullopt when the panel is cancelled or reports no file. It only picks
// a location and writes nothing itself.
std::optional<QString> MessageBoxPrompter::chooseSaveLocation(const QString &proposedName, const QString &folder)
{
    QFileDialog dialog(over());
    dialog.setWindowModality(Qt::ApplicationModal);
    // Qt's own panel, as Open's: a desktop's panel shows in another process, where the
    // guard every question of the application has never sees it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setMimeTypeFilters({QStringLiteral("text/markdown")});
    // A name typed without a suffix gets this one: “Notes” becomes “Notes.md”.
    dialog.setDefaultSuffix(QStringLiteral("md"));
    // A note's own folder; a draft has none.
    dialog.setDirectory(folder.isEmpty() ? m_draftFolder() : folder);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void MessageBoxPrompter::showSaveFailed(const QString &documentName, const DocumentError &error)
{
    QMessageBox box(QMessageBox::Warning, tr("Couldn’t save “%1”").arg(documentName),
                    tr("Couldn’t save “%1”").arg(documentName), QMessageBox::Ok, over());
    box.setWindowModality(Qt::ApplicationModal);
    box.setInformativeText(error.description);
    box.exec();
}

// Escape or closing the box keeps the user's text. With changesUnkept the message gains a warning
// and Keep Mine also becomes the default; otherwise no default button is set here.
DocumentPrompter::ExternalChangeAnswer MessageBoxPrompter::askAboutExternalChange(const QString &documentName,
                                                                                bool changesUnkept)
{
    QMessageBox box(over());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(documentName);
    box.setText(tr("File Changed on Disk"));
    QString message = tr("This file was modified by another application.");
    if (changesUnkept)
        message += QStringLiteral("\n\n") + tr("Your unsaved changes could not be stored as a version. Reloading discards them.");
    box.setInformativeText(message);
    QPushButton *reload = box.addButton(tr("Reload"), QMessageBox::AcceptRole);
    QPushButton *always = box.addButton(tr("Always Reload"), QMessageBox::AcceptRole);
    QPushButton *keep = box.addButton(tr("Keep Mine"), QMessageBox::RejectRole);
    box.setEscapeButton(keep);
    if (changesUnkept)
        box.setDefaultButton(keep); // losing the changes takes a deliberate choice
    box.exec();
    if (box.clickedButton() == reload)
        return ExternalChangeAnswer::reload;
    if (box.clickedButton() == always)
        return ExternalChangeAnswer::alwaysReload;
    return ExternalChangeAnswer::keepMine;
}

// linkTurned selects only the explanation: true for a link that now points elsewhere, false for a
// link put where the file was. The buttons and answers are the same in both cases.
DocumentPrompter::LinkAnswer MessageBoxPrompter::askAboutLinkInPlace(const QString &documentName, const QString &pointsTo,
                                                                    bool linkTurned)
{
    QMessageBox box(over());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(documentName);
    box.setText(tr("File Replaced by a Link"));
    QString message = linkTurned ? tr("The link this file was opened through was changed by another application. It now points to “%1”.")
                                       .arg(pointsTo)
                                 : tr("Another application put a link in this file’s place. It points to “%1”.").arg(pointsTo);
    message += QStringLiteral("\n\n")
        + tr("Follow the Link shows that file here and saves into it. Keep Mine saves your text in this file’s place "
             "instead of the link, and leaves that file as it is.");
    box.setInformativeText(message);
    QPushButton *follow = box.addButton(tr("Follow the Link"), QMessageBox::AcceptRole);
    QPushButton *keep = box.addButton(tr("Keep Mine"), QMessageBox::RejectRole);
    // Following it takes a deliberate choice.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    // Anything but a click on Follow the Link, Escape included, comes back as keepMine.
    return box.clickedButton() == follow ? LinkAnswer::followLink : LinkAnswer::keepMine;
}

} // namespace Tessaryn
