/*
 * Gives the files of one search consecutive candidate numbers and derives their URLs and texts
 * from them. Construction drops repeated recent files, then fills m_fileIndices. From then on a
 * number below m_recents.size() is a recent file, and any other, less that size, is a slot in
 * m_fileIndices that leads to a position in m_files. Files held as URLs and as plain paths share
 * this mapping. prepareSearchTexts puts together in bulk the same name, space and folder that
 * searchText joins for one candidate, so the two must change together.
 */
#include "Core/FilePicker/FileCandidates.h"

#include "Core/FilePicker/SearchTexts.h"

#include <QDir>
#include <QSet>

namespace Tessaryn {

using namespace SearchTexts;

namespace {

// Keeps the first occurrence of each URL: A, B, A becomes A, B. The list carries the order,
// because a QSet has none to rely on.
QList<QUrl> withoutRepeats(const QList<QUrl> &urls)
{
    QList<QUrl> unique;
    QSet<QUrl> seen;
    for (const QUrl &url : urls) {
        if (!seen.contains(url)) {
            seen.insert(url);
            unique.append(url);
        }
    }
    return unique;
}

} // namespace

FileCandidates::FileCandidates(const QList<QUrl> &recentURLs, QList<QUrl> files, std::optional<QString> rootPath)
    : m_recents(withoutRepeats(recentURLs)), m_files(std::move(files)), m_rootPath(std::move(rootPath)),
      m_homePath(QDir::homePath())
{
    orderFiles();
}

FileCandidates::FileCandidates(const QList<QUrl> &recentURLs, QStringList filePaths, std::optional<QString> rootPath)
    : m_recents(withoutRepeats(recentURLs)), m_files(std::move(filePaths)), m_rootPath(std::move(rootPath)),
      m_homePath(QDir::homePath())
{
    orderFiles();
}

// Fills m_fileIndices with the listed files that are not recent, in list order; repeats within
// m_files stay. Without a root path it stays empty, which is why folderText and prepareSearchTexts
// may dereference m_rootPath for a non-recent candidate without testing it.
void FileCandidates::orderFiles()
{
    // Without a root path only the recent files are candidates.
    if (!m_rootPath)
        return;
    if (const auto *urls = std::get_if<QList<QUrl>>(&m_files)) {
        const QSet<QUrl> recent(m_recents.cbegin(), m_recents.cend());
        m_fileIndices.reserve(size_t(urls->size()));
        for (qsizetype i = 0; i < urls->size(); ++i) {
            if (!recent.contains(urls->at(i)))
                m_fileIndices.push_back(quint32(i));
        }
        return;
    }
    const QStringList &paths = std::get<QStringList>(m_files);
    QSet<QString> recentPaths;
    QSet<qsizetype> recentLengths; // compared first, so most paths are never hashed
    for (const QUrl &url : std::as_const(m_recents)) {
        // Only a local recent file can equal a listed path; a recent URL of another scheme stays a
        // candidate but must not hide a path with the same text.
        if (url.isLocalFile()) {
            recentPaths.insert(pathOf(url));
            recentLengths.insert(pathOf(url).size());
        }
    }
    m_fileIndices.reserve(size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        // With recent paths of 12 and 20 characters, a path of 15 is kept after the length test
        // alone, while one of 12 is looked up and dropped only if its text is equal.
        if (!recentLengths.contains(path.size()) || !recentPaths.contains(path))
            m_fileIndices.push_back(quint32(i));
    }
}

QString FileCandidates::filePath(int candidate) const
{
    if (isRecent(candidate))
        return pathOf(m_recents.at(candidate));
    // With 3 recent files and m_fileIndices {0, 2, 5}, candidate 4 is slot 1 and so position 2 in
    // m_files.
    const quint32 index = m_fileIndices[size_t(candidate - m_recents.size())];
    if (const auto *urls = std::get_if<QList<QUrl>>(&m_files))
        return pathOf(urls->at(index));
    return std::get<QStringList>(m_files).at(index);
}

QUrl FileCandidates::url(int candidate) const
{
    if (isRecent(candidate))
        return m_recents.at(candidate);
    const quint32 index = m_fileIndices[size_t(candidate - m_recents.size())];
    if (const auto *urls = std::get_if<QList<QUrl>>(&m_files))
        return urls->at(index);
    return QUrl::fromLocalFile(std::get<QStringList>(m_files).at(index));
}

QString FileCandidates::folderText(int candidate) const
{
    const QString path = filePath(candidate);
    if (isRecent(candidate))
        return recentFolder(parentOf(path), m_rootPath ? &*m_rootPath : nullptr, m_homePath);
    // The view points into the local `path`, so the text is copied before that string ends.
    return relativeFolder(parentOf(path), *m_rootPath).toString();
}

QString FileCandidates::searchText(int candidate) const
{
    const QString path = filePath(candidate);
    const QString folder = folderText(candidate);
    // Under the root "/w", "/w/src/a.cpp" gives "a.cpp src", and "/w/a.cpp" gives "a.cpp" with no
    // space after it.
    QString text = nameOf(path).toString();
    if (!folder.isEmpty())
        text += u' ' + folder;
    return text;
}

std::shared_ptr<const Plinthos::PreparedTextList>
FileCandidates::prepareSearchTexts(const std::atomic<bool> &cancelled) const
{
    const QStringView space(u" ");
    const QStringList *paths = std::get_if<QStringList>(&m_files);
    auto appendSearchText = [&](Plinthos::PreparedTextList &texts, int candidate) {
        if (isRecent(candidate)) {
            const QString path = filePath(candidate);
            // A recent file's folder may be shortened to "~", a text that occurs nowhere in the
            // path, so it needs a string of its own.
            const QString folder = folderText(candidate);
            if (folder.isEmpty())
                texts.append(nameOf(path));
            else
                texts.append({nameOf(path), space, folder});
            return;
        }
        // The common case, kept free of allocations: views into the listed path.
        const quint32 index = m_fileIndices[size_t(candidate - m_recents.size())];
        // Copying a listed QString only shares its data. The local must live until the append
        // below, since the name and folder are views into it.
        const QString path = paths ? paths->at(index) : pathOf(std::get<QList<QUrl>>(m_files).at(index));
        const QStringView folder = relativeFolder(parentOf(path), *m_rootPath);
        if (folder.isEmpty())
            texts.append(nameOf(path));
        else
            texts.append({nameOf(path), space, folder});
    };
    auto texts = Plinthos::PreparedTextList::build(size(), appendSearchText, cancelled);
    if (!texts)
        return nullptr;
    return std::make_shared<const Plinthos::PreparedTextList>(std::move(*texts));
}

ScoredFile FileCandidates::record(int candidate, double score, QList<int> matchedIndices) const
{
    return ScoredFile{url(candidate), score, std::move(matchedIndices), folderText(candidate), isRecent(candidate)};
}

} // namespace Tessaryn
