#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Zorvel {

class FileIndex;

// Resolves wiki-link targets ("Meeting notes", "projects/plan") to files of
// the file index, and produces for a file the shortest target that still
// names it unambiguously. Keeps no state: every answer is computed from the
// index at the moment of the call. GUI thread only.
class WikiTargetIndex {
public:
    explicit WikiTargetIndex(FileIndex &index);
    virtual ~WikiTargetIndex() = default;

    static WikiTargetIndex &shared();

    // One answer per target, in target order; none where nothing matched.
    QList<std::optional<QString>> lookupWikiTargets(const QStringList &targets, const QStringList &inRoots,
                                                    const QString &fromDocument,
                                                    const QStringList &wikiExtensions) const;
    std::optional<QString> lookupWikiTarget(const QString &target, const QStringList &inRoots,
                                            const QString &fromDocument, const QStringList &wikiExtensions) const;
    QString generateWikiTarget(const QString &filePath, const QStringList &inRoots,
                               const QStringList &wikiExtensions) const;

    // The loose comparison key of a target or file name: last component only,
    // last extension removed, lower case, "-" and "_" read as spaces.
    static QString normalize(const QString &text);

    // The innermost of `roots` that holds `path` (the first of equally long ones).
    static std::optional<QString> root(const QString &path, const QStringList &roots);
    // Least depth below its root first, then code-point order of the NFC form.
    static std::optional<QString> nearest(const QStringList &candidates, const QStringList &roots);

private:
    static std::optional<QString> pathStyle(const QString &target, const QStringList &candidates,
                                            const std::optional<QString> &documentRoot,
                                            const QStringList &extensions, const QStringList &roots);

    FileIndex &m_index;
};

} // namespace Zorvel
