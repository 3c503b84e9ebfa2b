#pragma once

#include "Core/FilePicker/ScoredFile.h"

#include "Plinthos/PreparedTextList.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace Tessaryn {

// The files one search ranks, in the order equal scores keep: the recent files first
// (repeats removed), then, only when a root path is given, the listed files that are not
// recent. Each has a search text: its name, then a space and its folder text when that
// is not empty. Immutable once built, so background searches share it freely.
class FileCandidates {
public:
    FileCandidates(const QList<QUrl> &recentURLs, QList<QUrl> files, std::optional<QString> rootPath);
    // The same from absolute paths (as the file index gives them), without making URLs.
    FileCandidates(const QList<QUrl> &recentURLs, QStringList filePaths, std::optional<QString> rootPath);

    int size() const { return int(m_recents.size() + m_fileIndices.size()); }
    bool isRecent(int candidate) const { return candidate < m_recents.size(); }
    QUrl url(int candidate) const;
    QString folderText(int candidate) const;
    QString searchText(int candidate) const;

    // Builds every candidate's search text for scoring; null when cancelled meanwhile.
    std::shared_ptr<const Plinthos::PreparedTextList> prepareSearchTexts(const std::atomic<bool> &cancelled) const;

    ScoredFile record(int candidate, double score, QList<int> matchedIndices) const;

private:
    void orderFiles();
    QString filePath(int candidate) const;

    QList<QUrl> m_recents;
    std::variant<QList<QUrl>, QStringList> m_files;
    std::vector<quint32> m_fileIndices; // positions in m_files of the non-recent files
    std::optional<QString> m_rootPath;
    QString m_homePath;
};

} // namespace Tessaryn
