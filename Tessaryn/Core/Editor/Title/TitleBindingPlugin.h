#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/BridgeMessage.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace Zorvel {
class FileTree;
}

namespace Tessaryn {

class DocumentManager;

// Names a new file after the title typed into it: when the page commits a title and
// the document's file still bears a generated placeholder name ("untitled",
// "untitled-3"), the file is renamed to the title (made a file stem, unique in its
// folder, extension "md") through the workspace's file tree, and the document
// follows it. Renames never replace another file; the tree reports its own failures.
class TitleBindingPlugin : public Markloom::BasePlugin {
    Q_OBJECT
public:
    // Renames a file through the window's active workspace tree and answers its new
    // URL; none when nothing was renamed.
    using RenameInTree = std::function<std::optional<QUrl>(const QUrl &file, const QString &newName)>;

    // The page's report of a title the user finished typing.
    struct TitleCommitted {
        static constexpr char type[] = "titleCommitted";
        QString filePath; // the path the page was given with its document
        QString text;

        static TitleCommitted decode(const Markloom::Decoder &decoder);
    };

    TitleBindingPlugin(std::shared_ptr<DocumentManager> documentManager, RenameInTree renameInTree, QObject *parent = nullptr);
    ~TitleBindingPlugin() override;

    // A rename function over a file tree (held weakly): the tree's no-overwrite
    // rename of a file under one of its roots; answers the file's folder with the
    // new name appended.
    static RenameInTree renamingIn(Zorvel::FileTree *tree);

protected:
    void registerJSEventSubscriptions() override;

private:
    void handleCommitted(const TitleCommitted &committed);

    std::shared_ptr<DocumentManager> m_documentManager;
    RenameInTree m_renameInTree;
};

} // namespace Tessaryn
