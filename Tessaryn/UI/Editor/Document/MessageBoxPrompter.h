#pragma once

#include "Core/Editor/Document/DocumentPrompter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace Tessaryn {

// The document questions as application-modal message boxes and file dialogs.
class MessageBoxPrompter : public DocumentPrompter {
    Q_DECLARE_TR_FUNCTIONS(MessageBoxPrompter)
public:
    explicit MessageBoxPrompter(QWidget *parent = nullptr) : m_parent(parent) {}

    SaveAnswer askToSaveChanges(const QString &documentName) override;
    void showPullFailed(const QString &documentName) override;
    std::optional<QString> chooseSaveLocation(const QString &proposedName, const QString &folder) override;
    void showSaveFailed(const QString &documentName, const DocumentError &error) override;
    ExternalChangeAnswer askAboutExternalChange(const QString &documentName, bool changesUnkept) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace Tessaryn
