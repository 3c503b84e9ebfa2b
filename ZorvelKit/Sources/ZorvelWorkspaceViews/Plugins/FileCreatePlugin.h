#pragma once

#include "ZorvelWorkspaceViews/Plugins/FileNamePlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileTreePlugin.h"

#include "ZorvelKit/Plugins/RenamePlugin.h"

#include <QByteArray>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace Zorvel {

// Makes new files and folders: creates an untitled entry in a folder, selects
// and reveals its row and opens the inline rename field on it. Committing the
// field renames the entry (and fills a new file from the template), Return
// also announces a new file, and Escape removes the entry again while it is
// still empty. With editor naming on, a new file gets an empty heading and is
// handed to the editor instead.
class FileCreatePlugin : public TreePlugin<FileRow>, public std::enable_shared_from_this<FileCreatePlugin> {
public:
    // The bytes written into a new file named by the editor: an empty heading and a blank line.
    static inline const QByteArray editorNamingContents = QByteArrayLiteral("# \n\n");

    FileCreatePlugin(FileTree *fileTree, std::weak_ptr<FileTreePlugin> tree,
                     std::weak_ptr<RenamePlugin<FileRow>> rename, std::weak_ptr<FileNamePlugin> namePlugin);

    // Initial contents of a new file, from its base name; none or empty: left empty.
    std::function<std::optional<QByteArray>(const QString &baseName)> newFileTemplate;
    std::function<bool()> editorNamingEnabled = [] { return false; };

    void install(FileTreeContext &context) override { m_context = context.weak(); }
    void uninstall() override { m_context.reset(); }

    // The folder a create command without an explicit folder creates in: the
    // one most selected rows point at (a folder row at itself, a file row at
    // its folder), ties to the smallest path; the first root without a vote.
    std::optional<QString> targetDirectory() const;
    void createUntitled(const QString &folderPath, bool directory);

private:
    void createForEditorNaming(const QString &folderPath);
    void applyTemplate(EntryID id);
    void removeIfStillEmpty(EntryID id, bool directory);
    std::optional<QString> firstRootPath() const;

    QPointer<FileTree> m_fileTree;
    std::weak_ptr<FileTreeContext> m_context;
    std::weak_ptr<FileTreePlugin> m_tree;
    std::weak_ptr<RenamePlugin<FileRow>> m_rename;
    std::weak_ptr<FileNamePlugin> m_namePlugin;
};

} // namespace Zorvel
