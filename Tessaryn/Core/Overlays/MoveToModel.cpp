/*
 * Drives the move-to list from query to finished move. Each recompute() collects candidates from
 * the file tree, then scores them at once for an empty query or through a search task otherwise,
 * and both ways end in setFolders(), which resets the rows. Choosing a row leads to
 * moveToFolder(), which moves the items and lets alertFor() decide between closing the palette and
 * raising an alert. The rows, the selection and the move all read m_folders, so it changes only
 * inside a model reset.
 */
#include "Core/Overlays/MoveToModel.h"

#include "Core/FilePicker/FileResultRoles.h"
#include "Core/Models/EditorFileType.h"
#include "Platform/PathText.h"
#include "ZorvelFiles/PathUtils.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Tessaryn {

namespace {

// A URL ending in "/" counts as a folder without asking the file system; otherwise the disk
// decides.
QString displayNameOf(const QUrl &url, const QSet<QString> &hiddenExtensions)
{
    const QString path = MoveToCandidates::pathOf(url);
    const bool isDirectory = url.path().endsWith(u'/') || QFileInfo(path).isDir();
    return Zorvel::PathUtils::displayName(Platform::PathText::splitPath(path).second, isDirectory, hiddenExtensions);
}

} // namespace

MoveToModel::MoveToModel(Zorvel::FileTree *fileTree, const QList<QUrl> &movingURLs, const AppSettings &settings,
                         QObject *parent)
    : SelectableResultList(parent)
    , m_fileTree(fileTree)
    , m_movingURLs(movingURLs)
    , m_settings(settings)
    , m_movingDirectoryPaths(MoveToCandidates::movingDirectoryPaths(movingURLs))
{
    // The query is still empty here, so the first rows are in place when the constructor returns.
    // The moving folders' paths, which this needs, were set by the initialiser list.
    recompute();
}

MoveToModel::~MoveToModel()
{
    if (m_scoreTask)
        m_scoreTask->cancel();
}

QString MoveToModel::placeholderText(const QList<QUrl> &movingURLs, const QSet<QString> &hiddenExtensions)
{
    // Not translated: the palette shows it as it is.
    if (movingURLs.size() == 1)
        return QStringLiteral("Move \"%1\" to…").arg(displayNameOf(movingURLs.first(), hiddenExtensions));
    return QStringLiteral("Move %1 items to…").arg(movingURLs.size());
}

QString MoveToModel::placeholderText() const
{
    return placeholderText(m_movingURLs, EditorFileType::hiddenExtensions(m_settings));
}

void MoveToModel::recompute()
{
    // Cancelling before anything else keeps an older query's results from replacing the ones about
    // to be made.
    if (m_scoreTask)
        m_scoreTask->cancel();
    m_scoreTask.reset();
    // The folder walk happens here, on the GUI thread where the tree lives; only the
    // scoring leaves it.
    QList<MoveToCandidate> candidates;
    if (m_fileTree)
        candidates = MoveToCandidates::build(m_fileTree->roots(), m_fileTree->allFolders(), m_movingURLs,
                                             m_movingDirectoryPaths);
    if (query().isEmpty()) {
        const std::atomic<bool> notCancelled{false};
        // The dereference relies on score() returning its rows for an empty query before it looks
        // at the cancel flag.
        setFolders(*MoveToCandidates::score(candidates, query(), notCancelled));
        return;
    }
    // The completion never runs once the task is cancelled, which the destructor does.
    m_scoreTask = startFileSearch<QList<ScoredFolder>>(
        [candidates, query = query()](const std::atomic<bool> &cancelled) {
            // Works on copies of the candidates and the query, so scoring touches neither the tree
            // nor this model.
            return MoveToCandidates::score(candidates, query, cancelled);
        },
        [this](const QList<ScoredFolder> &folders) { setFolders(folders); });
}

void MoveToModel::setFolders(const QList<ScoredFolder> &folders)
{
    resetResults([&] { m_folders = folders; });
}

void MoveToModel::moveToSelected()
{
    // The row on screen, even while a newer query is still being scored.
    if (selectedIndex() < 0 || selectedIndex() >= m_folders.size())
        return;
    // A copy, because moveToFolder() takes references and these must stay valid even if m_folders
    // is replaced during the move.
    const ScoredFolder folder = m_folders.at(selectedIndex());
    moveToFolder(folder.name, folder.url);
}

void MoveToModel::activateRow(int row)
{
    // Tested against the visible rows, not every ranked folder: with 80 folders, row 50 is
    // refused.
    if (row < 0 || row >= rowCount())
        return;
    setSelectedIndex(row);
    moveToSelected();
}

void MoveToModel::moveToFolder(const QString &name, const QUrl &url)
{
    // Once the tree is gone nothing moves and no signal is sent, so the palette stays as it is.
    if (!m_fileTree)
        return;
    const QList<Zorvel::FileTree::MoveResult> results =
        m_fileTree->move(m_movingURLs, MoveToCandidates::pathOf(url));
    const std::optional<MoveAlert> alert =
        alertFor(results, name, m_movingURLs, EditorFileType::hiddenExtensions(m_settings));
    // No alert also covers outcomes alertFor() passes over, so the palette closes then too.
    if (!alert) {
        emit dismissRequested();
        return;
    }
    emit alertRequested(*alert);
}

std::optional<MoveAlert> MoveToModel::alertFor(const QList<Zorvel::FileTree::MoveResult> &results,
                                               const QString &folderName, const QList<QUrl> &movingURLs,
                                               const QSet<QString> &hiddenExtensions)
{
    using Kind = Zorvel::FileTree::MoveOutcome::Kind;
    bool conflict = false;
    QStringList failed;
    for (const auto &result : results) {
        const Kind kind = result.outcome.kind();
        // One conflict is enough to set the flag, while each item aimed at itself or its own
        // subtree is listed by name.
        if (kind == Kind::conflict)
            conflict = true;
        // One the file system refused is told by the tree itself, with the system's reason.
        else if (kind == Kind::selfDescendant)
            failed.append(QStringLiteral("“%1”").arg(displayNameOf(result.source, hiddenExtensions)));
    }
    if (!conflict && failed.isEmpty())
        return std::nullopt;

    // An item that could not be moved is named, never passed over as moved.
    QString failure;
    // Both values go into one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder. The names in `failed` already carry their quotes.
    if (failed.size() == 1)
        failure = tr("%1 couldn’t be moved to “%2”.").arg(failed.first(), folderName);
    else if (!failed.isEmpty())
        failure = tr("These items couldn’t be moved to “%1”: %2.").arg(folderName, failed.join(QStringLiteral(", ")));

    // A conflict takes precedence: with both kinds present, the failure text is appended below and
    // the palette stays open.
    if (!conflict)
        return MoveAlert{tr("Couldn’t Move Items"), failure, true};
    // The wording follows how many items were moving, not how many clashed: one clash among three
    // gives the general sentence.
    QString message = movingURLs.size() == 1
        ? tr("A file named “%1” already exists in “%2”.").arg(displayNameOf(movingURLs.first(), hiddenExtensions),
                                                              folderName)
        : tr("One or more items already exist in “%1”.").arg(folderName);
    if (!failure.isEmpty())
        message += u' ' + failure;
    return MoveAlert{tr("File Already Exists"), message, false};
}

QVariant MoveToModel::data(const QModelIndex &index, int role) const
{
    // rowCount() never exceeds the size of m_folders, so this bound also covers the lookup below.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ScoredFolder &folder = m_folders.at(index.row());
    switch (role) {
    case FolderRole:
        return QVariant::fromValue(folder);
    case FileResultRoles::isSelected:
        return isSelected(index.row());
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return folder.name;
    default:
        return {};
    }
}

} // namespace Tessaryn
