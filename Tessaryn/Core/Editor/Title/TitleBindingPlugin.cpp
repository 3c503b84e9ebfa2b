/*
 * Renames a file that still has a placeholder name after the title committed in the page. The
 * decoded message reaches handleCommitted(), which checks that it concerns the document shown,
 * derives a name, renames through the injected function and then informs the document manager.
 * renamingIn() builds such a function over a file tree.
 */
#include "Core/Editor/Title/TitleBindingPlugin.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelFiles/PathUtils.h"

#include <QFileInfo>
#include <QPointer>

namespace Tessaryn {

TitleBindingPlugin::TitleCommitted TitleBindingPlugin::TitleCommitted::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer container = decoder.container();
    TitleCommitted committed;
    committed.filePath = container.decode<QString>(QStringLiteral("filePath"));
    committed.text = container.decode<QString>(QStringLiteral("text"));
    return committed;
}

TitleBindingPlugin::TitleBindingPlugin(std::shared_ptr<DocumentManager> documentManager, RenameInTree renameInTree, QObject *parent)
    : BasePlugin(parent)
    , m_documentManager(std::move(documentManager))
    , m_renameInTree(std::move(renameInTree))
{
}

TitleBindingPlugin::~TitleBindingPlugin() = default;

void TitleBindingPlugin::registerJSEventSubscriptions()
{
    onJSEvent<TitleCommitted>([this](const TitleCommitted &committed) { handleCommitted(committed); });
}

void TitleBindingPlugin::handleCommitted(const TitleCommitted &committed)
{
    const std::optional<QUrl> file = m_documentManager->fileURL();
    if (!file || file->toLocalFile() != committed.filePath)
        return; // a draft without a file, or an event about a document no longer shown
    const QString path = file->toLocalFile();
    const QString currentName = QFileInfo(path).fileName();
    // Once a file has taken an ordinary title as its name, this check stops later titles from
    // renaming it again.
    if (!Zorvel::PathUtils::isGeneratedUntitled(currentName))
        return;
    const std::optional<QString> stem = Zorvel::PathUtils::stemFromTitle(committed.text);
    if (!stem)
        return;
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    const QString newName = Zorvel::PathUtils::uniqueName(*stem, QStringLiteral("md"), folder, *file);
    // The derived name can equal the present one, which leaves nothing to rename; the rename
    // function may also be empty.
    if (newName == currentName || !m_renameInTree)
        return;
    // The file is renamed first. If that fails, the document manager is not told and keeps the URL
    // it had.
    const std::optional<QUrl> renamed = m_renameInTree(*file, newName);
    if (!renamed)
        return;
    m_documentManager->handleFileRenamed(*renamed);
}

TitleBindingPlugin::RenameInTree TitleBindingPlugin::renamingIn(Zorvel::FileTree *tree)
{
    // The returned function may outlive the tree; the QPointer then turns null and the call
    // answers none.
    QPointer<Zorvel::FileTree> weakTree(tree);
    return [weakTree](const QUrl &file, const QString &newName) -> std::optional<QUrl> {
        if (!weakTree || !file.isLocalFile())
            return std::nullopt;
        const QString path = file.toLocalFile();
        // A file under none of the tree's roots is turned away before any rename is tried.
        if (!weakTree->mostSpecificRootID(path))
            return std::nullopt;
        // The tree takes the name as one path component only and never replaces a file.
        if (!weakTree->rename(weakTree->id(path), newName))
            return std::nullopt;
        // rename() is used only as a yes or no, so the new URL is put together from the old folder
        // and the new name.
        return QUrl::fromLocalFile(Zorvel::PathUtils::joinedPath(QFileInfo(path).absolutePath(), newName));
    };
}

} // namespace Tessaryn
