#pragma once

#include "Core/Editor/Document/DocumentPrompter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace Tessaryn {

class TypingRecord;

// The document questions as application-modal message boxes and file dialogs, centred
// over the window given (each window asks about its documents over itself). None of
// them takes keys typed on by a user who has not seen it as an answer (QuestionKeyGuard).
class MessageBoxPrompter : public DocumentPrompter {
    Q_DECLARE_TR_FUNCTIONS(MessageBoxPrompter)
public:
    // Where the save panel of a draft starts: the window's active workspace's first root,
    // the home folder by default.
    using DraftFolder = std::function<QString()>;

    explicit MessageBoxPrompter(const TypingRecord &typing, QWidget *parent = nullptr, DraftFolder draftFolder = {});

    SaveAnswer askToSaveChanges(const QString &documentName) override;
    void showPullFailed(const QString &documentName) override;
    std::optional<QString> chooseSaveLocation(const QString &proposedName, const QString &folder) override;
    void showSaveFailed(const QString &documentName, const DocumentError &error) override;
    ExternalChangeAnswer askAboutExternalChange(const QString &documentName, bool changesUnkept) override;

private:
    const TypingRecord &m_typing;
    QPointer<QWidget> m_parent;
    DraftFolder m_draftFolder;
};

} // namespace Tessaryn
