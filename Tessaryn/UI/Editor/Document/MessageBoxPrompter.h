#pragma once

#include "Core/Editor/Document/DocumentPrompter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Platform {
class KeyboardOwner;
}

namespace Tessaryn {

// The document questions as application-modal message boxes and file dialogs, centred
// over the window given (each window asks about its documents over itself), else over the
// active window. Made as that window's children, they are the window's keyboard owner's
// to guard: no key typed on by a user who has not seen one answers it.
class MessageBoxPrompter : public DocumentPrompter {
    Q_DECLARE_TR_FUNCTIONS(MessageBoxPrompter)
public:
    // Where the save panel of a draft starts: the window's active workspace's first root,
    // the home folder by default.
    using DraftFolder = std::function<QString()>;

    explicit MessageBoxPrompter(QWidget *parent = nullptr, DraftFolder draftFolder = {});

    std::shared_ptr<void> holdKeysForAQuestion() override;
    void letKeysGoOn(const std::shared_ptr<void> &hold) override;
    SaveAnswer askToSaveChanges(const QString &documentName) override;
    void showPullFailed(const QString &documentName) override;
    bool askToGoOnWithoutLostChanges(const QString &documentName) override;
    bool askToGoOnWithoutKeysNotTaken(const QString &documentName, const QString &typed) override;
    std::optional<QString> chooseSaveLocation(const QString &proposedName, const QString &folder) override;
    void showSaveFailed(const QString &documentName, const DocumentError &error) override;
    ExternalChangeAnswer askAboutExternalChange(const QString &documentName, bool changesUnkept) override;
    LinkAnswer askAboutLinkInPlace(const QString &documentName, const QString &pointsTo, bool linkTurned) override;

private:
    // The window a question is asked over.
    QWidget *over() const;
    // The keyboard owner of that window.
    Platform::KeyboardOwner *keyboardOwner() const;

    QPointer<QWidget> m_parent;
    DraftFolder m_draftFolder;
};

} // namespace Tessaryn
