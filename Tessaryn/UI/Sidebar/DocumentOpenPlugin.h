#pragma once

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

namespace Tessaryn {

// Turns the user's picks of file rows in a sidebar tree into requests to open the
// file: a plain click on one file or a double click opens it where the window decides
// (the focused tab), and a file row's menu offers "Open in New Tab". A plain click on a
// file's row, also one already shown, is told besides: the user goes on writing in it,
// where the arrow keys that walk the tree stay in it. It knows nothing of tabs: it
// signals the request, and the window opens the file. GUI thread only.
class DocumentOpenPlugin : public QObject,
                           public Zorvel::TreePlugin<Zorvel::FileRow>,
                           public Zorvel::TreeEventObserver<Zorvel::FileRow>,
                           public Zorvel::MenuContributor<Zorvel::FileRow>,
                           public std::enable_shared_from_this<DocumentOpenPlugin> {
public:
    Q_OBJECT
public:
    explicit DocumentOpenPlugin(Zorvel::FileTree *fileTree);

    void install(Zorvel::TreeContext<Zorvel::FileRow> &context) override;
    void treeDidChangeSelection(const QSet<Zorvel::FileRowID> &selection, bool isUserInitiated,
                                bool isModifierClick) override;
    void treeDidActivate(const Zorvel::FileRow &row) override;
    void treeDidClick(const Zorvel::FileRow &row) override;
    QList<Zorvel::TreeMenuItem> contributeMenuItems(const Zorvel::MenuTarget<Zorvel::FileRow> &target,
                                                    const QList<Zorvel::FileRow> &selection) override;

signals:
    // A file picked with a plain click or a double click.
    void openRequested(const QUrl &file);
    // "Open in New Tab" chosen on a file row.
    void openInNewTabRequested(const QUrl &file);
    // A file's row clicked with a plain click, after the selection it made.
    void fileClicked(const QUrl &file);

private:
    std::optional<QUrl> url(const Zorvel::FileRowID &id) const;

    QPointer<Zorvel::FileTree> m_fileTree;
};

} // namespace Tessaryn
