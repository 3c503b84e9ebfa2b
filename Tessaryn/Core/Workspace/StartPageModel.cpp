/*
 * Drives the start page: a query goes in, and scored results and files to open come out as
 * signals. reload() compares the roots, drops the cached file list and calls rescore(), which
 * replaces the running search with a new one whose callback stores the results. setQuery() only
 * stores and announces the text, so searching takes a separate call to rescore(). Highlighted
 * rows, clicks and created files all report through openRequested().
 */
#include "Core/Workspace/StartPageModel.h"

#include "Core/FilePicker/FileSearcher.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelWorkspace/RecentFilesManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Tessaryn {

namespace {

// The file name a typed name stands for: trimmed, slashes made dashes (so it stays in
// the folder), one Markdown extension. Empty when nothing is left.
QString markdownFileName(const QString &name)
{
    QString base = name.trimmed().replace(QLatin1Char('/'), QLatin1Char('-'));
    if (base.isEmpty())
        return {};
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // Cuts the extension in any letter case, so that one is never doubled: "Plan.MD" becomes
    // "Plan.md", while "v1.2" becomes "v1.2.md". A dot at position 0 is not cut, since that would
    // leave an empty base.
    if (dot > 0 && base.mid(dot + 1).compare(QLatin1String("md"), Qt::CaseInsensitive) == 0)
        base.truncate(dot);
    return base + QStringLiteral(".md");
}

} // namespace

StartPageModel::StartPageModel(WorkspaceState *workspaceState, QObject *parent)
    : QObject(parent), m_workspaceState(workspaceState)
{
    if (m_workspaceState && m_workspaceState->workspaceStore()) {
        // The store keeps the lambda below, so it holds a guarded pointer and not a bare `this`.
        const QPointer<StartPageModel> self(this);
        // Any workspace's roots: the active one may be another by the time it matters.
        m_unsubscribeRoots = m_workspaceState->workspaceStore()->changes().subscribe([self](const Zorvel::SpaceChange &change) {
            if (self && change.kind == Zorvel::SpaceChange::Kind::rootsChanged)
                self->reload();
        });
    }
}

StartPageModel::~StartPageModel()
{
    if (m_scoreTask)
        m_scoreTask->cancel();
    // Stays empty when the constructor found no store, and calling an empty std::function throws.
    if (m_unsubscribeRoots)
        m_unsubscribeRoots();
}

void StartPageModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
}

void StartPageModel::setSelectedIndex(int index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

void StartPageModel::setFieldFocused(bool focused)
{
    if (focused == m_fieldFocused)
        return;
    m_fieldFocused = focused;
    emit fieldFocusedChanged();
}

QList<QUrl> StartPageModel::spaceRecents() const
{
    if (!m_workspaceState || !m_workspaceState->workspaces())
        return {};
    TabManager *tabManager = m_workspaceState->tabManager();
    Zorvel::RecentFilesManager *recents = tabManager ? tabManager->recentFiles() : nullptr;
    return recents ? recents->recents(m_workspaceState->workspaces()->activeID()) : QList<QUrl>{};
}

// No value means there is no window state to ask, whereas an empty list means a workspace without
// folders. reload() stops at the first but clears hasRoots on the second.
std::optional<QList<QUrl>> StartPageModel::activeRoots() const
{
    if (!m_workspaceState || !m_workspaceState->workspaces())
        return std::nullopt;
    return m_workspaceState->workspaces()->activeRootURLs();
}

void StartPageModel::reload()
{
    const std::optional<QList<QUrl>> roots = activeRoots();
    if (!roots)
        return;
    if (m_hasRoots != !roots->isEmpty()) {
        m_hasRoots = !roots->isEmpty();
        emit hasRootsChanged();
    }
    // Must come before rescore(), which would otherwise score the old file list.
    m_candidates.reset();
    rescore();
}

const QList<QUrl> &StartPageModel::candidates()
{
    // The list is built on first use and kept until reload(). Because emplace() comes first, a
    // workspace without roots caches an empty list too.
    if (!m_candidates) {
        m_candidates.emplace();
        if (const std::optional<QList<QUrl>> roots = activeRoots(); roots && !roots->isEmpty()) {
            QStringList paths;
            for (const QUrl &root : *roots)
                paths << root.toLocalFile();
            for (const QString &path : Zorvel::FileIndex::shared().files(paths, false))
                m_candidates->append(QUrl::fromLocalFile(path));
        }
    }
    return *m_candidates;
}

void StartPageModel::rescore()
{
    if (m_scoreTask) {
        m_scoreTask->cancel();
        m_scoreTask.reset();
    }
    // An empty query passes no files, so the index is not consulted until there is text to match;
    // the recent files are handed over either way.
    const QList<QUrl> files = m_query.isEmpty() ? QList<QUrl>{} : candidates();
    std::optional<QString> rootPath;
    // Only the first root goes along as the root path, although the candidates come from all
    // roots.
    if (const std::optional<QList<QUrl>> roots = activeRoots(); roots && !roots->isEmpty())
        rootPath = roots->first().toLocalFile();
    // The search can finish after the model is destroyed; the guarded pointer then makes its
    // callback do nothing.
    const QPointer<StartPageModel> self(this);
    m_scoreTask = FileSearcher::search(m_query, files, rootPath, spaceRecents(), [self](const QList<ScoredFile> &results) {
        if (self)
            self->setResults(results);
    });
}

void StartPageModel::setResults(const QList<ScoredFile> &results)
{
    m_results = results;
    emit resultsChanged();
}

void StartPageModel::moveSelection(int rows)
{
    // Movement stops at the ends without wrapping. With 10 results the reachable rows are 0 to 5,
    // so a step of 1 from row 5 is ignored, and a longer step past the end is dropped, not
    // shortened.
    const int next = m_selectedIndex + rows;
    const int limit = std::min(int(m_results.size()), visibleRows);
    if (next >= 0 && next < limit)
        setSelectedIndex(next);
}

void StartPageModel::openSelected()
{
    const int visible = std::min(int(m_results.size()), visibleRows);
    // An index outside the visible rows, as when there are no results, leads to creating a file.
    // With an empty query or no roots nothing happens.
    if (m_selectedIndex >= 0 && m_selectedIndex < visible) {
        emit openRequested(m_results.at(m_selectedIndex).url);
    } else if (!m_query.isEmpty() && m_hasRoots) {
        createNamed(m_query);
    }
}

void StartPageModel::openResult(int row)
{
    // The bound is the full result list, not visibleRows as in the two methods above.
    if (row >= 0 && row < m_results.size())
        emit openRequested(m_results.at(row).url);
}

void StartPageModel::createNamed(const QString &name)
{
    const std::optional<QList<QUrl>> roots = activeRoots();
    if (!roots || roots->isEmpty())
        return;
    const QString fileName = markdownFileName(name);
    if (fileName.isEmpty())
        return;
    const QString path = QDir(roots->first().toLocalFile()).filePath(fileName);
    const QUrl url = QUrl::fromLocalFile(path);

    const QFileInfo existing(path);
    // A folder of this name does not count as a match: it falls through to the exclusive open,
    // which fails and ends in a toast.
    if (existing.exists() && existing.isFile()) {
        emit openRequested(url);
        return;
    }
    // m_workspaceState is not null here, because activeRoots() returned a value. chopped(3) takes
    // off the ".md" that markdownFileName() added, so "Plan.md" gets the heading "# Plan" and a
    // blank line.
    const QString content = m_workspaceState->settings().value(AppSettings::keys().prefillHeading)
                                ? QStringLiteral("# %1\n\n").arg(fileName.chopped(3))
                                : QString();
    // Created exclusively: a file that appears meanwhile is never overwritten.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // NewOnly also fails when the file was created after the check above; that file is opened
        // as an existing one, and other failures are reported.
        if (QFileInfo(path).isFile()) {
            emit openRequested(url);
            return;
        }
        m_workspaceState->toasts().show(tr("Couldn't create “%1”").arg(fileName), file.errorString());
        return;
    }
    const QByteArray bytes = content.toUtf8();
    // QFile buffers writes, so a full disk may show only at flush(); a short count from write() is
    // a failure as well.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    // Copied before close() and remove(), which can replace the error text that the toast needs.
    const QString error = file.errorString();
    file.close();
    if (!written) {
        // The half-written file is ours: it was created just now.
        file.remove();
        m_workspaceState->toasts().show(tr("Couldn't create “%1”").arg(fileName), error);
        return;
    }
    emit openRequested(url);
}

void StartPageModel::openPanel()
{
    if (m_workspaceState)
        m_workspaceState->requestOpenPanel();
}

} // namespace Tessaryn
