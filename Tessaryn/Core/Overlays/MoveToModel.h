#pragma once

#include "Core/FilePicker/FileSearchTask.h"
#include "Core/Overlays/MoveToCandidates.h"
#include "Core/Overlays/SelectableResultList.h"

#include <QPointer>

#include <optional>

namespace Tessaryn {

class AppSettings;

// What the move-to palette tells the user after a move: a name conflict (the palette
// stays open) or items that could not be moved (the palette closes once it is read).
struct MoveAlert {
    QString title;
    QString message;
    bool dismissesPalette = false;

    friend bool operator==(const MoveAlert &, const MoveAlert &) = default;
};

// The move-to palette's state and decisions: the folders of the workspace the items may
// go to, ranked by the query, the first 50 as rows, the selected row and its keys, and
// the move itself through the file tree. GUI thread only; non-empty queries are scored
// in the background. Rows answer `FolderRole` (a ScoredFolder) and
// FileResultRoles::isSelected.
class MoveToModel : public SelectableResultList {
    Q_OBJECT
public:
    enum Role { FolderRole = Qt::UserRole + 1 };

    // Holds the file tree weakly; `movingURLs` are the items to move. Names follow
    // "hideMarkdownExtensions" in `settings`.
    MoveToModel(Zorvel::FileTree *fileTree, const QList<QUrl> &movingURLs, const AppSettings &settings,
                QObject *parent = nullptr);
    ~MoveToModel() override;

    QString placeholderText() const;
    // Every ranked folder (the rows are the first 50).
    const QList<ScoredFolder> &folders() const { return m_folders; }

    // Return: moves to the selected folder, when there is one.
    void moveToSelected();
    // A click on a row: selects it and moves there.
    void activateRow(int row);
    void moveToFolder(const QString &name, const QUrl &url);

    // The alert after a move, if any: a conflict names the destination (and the item,
    // when only one moves); items that failed to move are named.
    static std::optional<MoveAlert> alertFor(const QList<Zorvel::FileTree::MoveResult> &results,
                                             const QString &folderName, const QList<QUrl> &movingURLs,
                                             const QSet<QString> &hiddenExtensions);
    // "Move "name" to…" for one item, "Move N items to…" otherwise.
    static QString placeholderText(const QList<QUrl> &movingURLs, const QSet<QString> &hiddenExtensions);

    QVariant data(const QModelIndex &index, int role) const override;

signals:
    void alertRequested(const Tessaryn::MoveAlert &alert);

private:
    int resultCount() const override { return int(m_folders.size()); }
    void recompute() override;
    void setFolders(const QList<ScoredFolder> &folders);

    QPointer<Zorvel::FileTree> m_fileTree;
    QList<QUrl> m_movingURLs;
    const AppSettings &m_settings;
    QSet<QString> m_movingDirectoryPaths;
    QList<ScoredFolder> m_folders;
    std::optional<FileSearchTask> m_scoreTask;
};

} // namespace Tessaryn
