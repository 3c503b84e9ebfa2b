/*
 * Resolves wiki link targets to file paths and makes a target for a given file. A lookup asks the
 * file index for exact names first and then, for targets still unanswered, for a loose key that
 * ignores case, separators and extension. Candidates of a target containing "/" must fit its
 * folders, while those of a plain name compete by depth alone. Making a target uses the same loose
 * key to see whether the bare name would be ambiguous. Nothing is cached here, and the index is
 * held by reference, so it must outlive this object.
 */
#include "ZorvelFiles/FileIndex/WikiTargetIndex.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/PathUtils.h"

#include <algorithm>

namespace Zorvel {

namespace {

// Roots are matched as text against the start of full paths, so they are resolved before any
// comparison.
QStringList resolvedAll(const QStringList &paths)
{
    QStringList result;
    result.reserve(paths.size());
    for (const QString &path : paths)
        result.append(PathUtils::resolvedPath(path));
    return result;
}

// "Note" with the extension "md" gives "Note" and "Note.md". Extensions come without their dot,
// and the name as written stays first.
QStringList spellings(const QString &name, const QStringList &extensions)
{
    QStringList result{name};
    for (const QString &extension : extensions)
        result.append(name + u'.' + extension);
    return result;
}

// Counts the slashes after the root: below "/n", "/n/x.md" has depth 1 and "/n/a/x.md" depth 2. A
// path outside the roots is counted in full.
qsizetype depth(const QString &candidate, const QStringList &roots)
{
    const std::optional<QString> root = WikiTargetIndex::root(candidate, roots);
    const QStringView rest = root ? QStringView(candidate).mid(root->size()) : QStringView(candidate);
    return rest.count(u'/');
}

} // namespace

WikiTargetIndex::WikiTargetIndex(FileIndex &index)
    : m_index(index)
{
}

WikiTargetIndex &WikiTargetIndex::shared()
{
    // Created on first use and not deleted, so no destructor runs at exit.
    static WikiTargetIndex *instance = new WikiTargetIndex(FileIndex::shared());
    return *instance;
}

// Targets and file names must both pass through this function for their keys to meet. The result
// may depend on the text alone, because the index keeps a table of it per function.
// "Notes/My-Daily_Log.v2.md" becomes "my daily log.v2": the folder is dropped, separators turn
// into spaces and only the last extension goes.
QString WikiTargetIndex::normalize(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Other scripts need Unicode lowercasing, which the single pass below does not do; both
    // branches have to follow the same rules.
    if (!ascii) {
        QString key = PathUtils::deletingPathExtension(PathUtils::lastPathComponent(text)).toString().toLower();
        key.replace(u'-', u' ').replace(u'_', u' ');
        return key;
    }
    QString output;
    output.reserve(text.size());
    qsizetype lastDot = -1;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'-' || unit == u'_') {
            output += u' ';
        } else if (unit == u'.') {
            lastDot = output.size();
            output += u'.';
        } else if (unit == u'/') {
            // Only the last component counts. The dot position is reset with the text, or a dot in
            // a folder name would cut the file name.
            output.clear();
            lastDot = -1;
        } else if (unit >= u'A' && unit <= u'Z') {
            output += QChar(unit + 32);
        } else {
            output += c;
        }
    }
    // A dot at position 0 is kept, so ".config" stays whole instead of becoming an empty key.
    if (lastDot > 0)
        output.truncate(lastDot);
    return output;
}

std::optional<QString> WikiTargetIndex::root(const QString &path, const QStringList &roots)
{
    if (const QString *root = PathUtils::mostSpecificRoot(path, roots))
        return *root;
    return std::nullopt;
}

// The candidate with the fewest folders below its root wins, and equal depth is settled by code
// point order of the composed path. The choice between distinct paths thus does not hang on the
// order in which the index returned them.
std::optional<QString> WikiTargetIndex::nearest(const QStringList &candidates, const QStringList &roots)
{
    if (candidates.isEmpty())
        return std::nullopt;
    if (candidates.size() == 1)
        return candidates.first();
    qsizetype best = 0;
    qsizetype bestDepth = depth(candidates.first(), roots);
    QString bestKey = PathUtils::composed(candidates.first());
    for (qsizetype i = 1; i < candidates.size(); ++i) {
        const qsizetype candidateDepth = depth(candidates[i], roots);
        // Deeper candidates are skipped before their text is composed, as they cannot win.
        if (candidateDepth > bestDepth)
            continue;
        const QString key = PathUtils::composed(candidates[i]);
        if (candidateDepth < bestDepth || PathUtils::codePointLess(key, bestKey)) {
            best = i;
            bestDepth = candidateDepth;
            bestKey = key;
        }
    }
    return candidates[best];
}

// A path counted from the document's own root beats any other fit. Both steps fold case only, so
// even among loose candidates a "-" written for a space does not fit.
std::optional<QString> WikiTargetIndex::pathStyle(const QString &target, const QStringList &candidates,
                                                  const std::optional<QString> &documentRoot,
                                                  const QStringList &extensions, const QStringList &roots)
{
    // The empty form stands for the target as written, which may already carry its extension.
    QStringList forms{QString()};
    for (const QString &extension : extensions)
        forms.append(u'.' + extension);

    // For the root "/n", the target "sub/Note" and the extension "md", the wanted paths are
    // "/n/sub/note" and "/n/sub/note.md".
    if (documentRoot) {
        QStringList wanted;
        for (const QString &form : forms)
            wanted.append((*documentRoot + u'/' + target + form).toLower());
        for (const QString &candidate : candidates) {
            if (wanted.contains(candidate.toLower()))
                return candidate;
        }
    }
    // The leading "/" makes the match begin at a whole component: "/sub/note.md" fits
    // "/n/x/sub/Note.md" but not "/n/mysub/Note.md".
    QStringList endings;
    for (const QString &form : forms)
        endings.append((u'/' + target + form).toLower());
    QStringList kept;
    for (const QString &candidate : candidates) {
        const QString lower = candidate.toLower();
        if (std::any_of(endings.begin(), endings.end(), [&](const QString &end) { return lower.endsWith(end); }))
            kept.append(candidate);
    }
    return nearest(kept, roots);
}

// Gives one answer per target in the order asked, empty where no file fits.
QList<std::optional<QString>> WikiTargetIndex::lookupWikiTargets(const QStringList &targets,
                                                                 const QStringList &inRoots,
                                                                 const QString &fromDocument,
                                                                 const QStringList &wikiExtensions) const
{
    if (targets.isEmpty())
        return {};
    const QStringList roots = resolvedAll(inRoots);
    // Stays empty without a document or when it lies outside the roots; targets with folders are
    // then matched by their ending alone.
    const std::optional<QString> documentRoot =
        fromDocument.isEmpty() ? std::nullopt : root(PathUtils::resolvedPath(fromDocument), roots);

    const auto answer = [&](const QString &target, const QStringList &candidates) {
        if (target.contains(u'/'))
            return pathStyle(target, candidates, documentRoot, wikiExtensions, roots);
        return nearest(candidates, roots);
    };

    // First pass: exact file names, with or without a wiki extension.
    QSet<QString> names;
    // Names of all targets go into one set, so the index is asked once per pass however many
    // targets there are.
    for (const QString &target : targets) {
        for (const QString &spelling : spellings(PathUtils::lastPathComponent(target).toString(), wikiExtensions))
            names.insert(spelling);
    }
    const FileIndex::Matches exact = m_index.matches(names, {}, {}, roots);
    QList<std::optional<QString>> answers;
    answers.reserve(targets.size());
    QList<qsizetype> misses;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        QStringList candidates;
        for (const QString &spelling : spellings(PathUtils::lastPathComponent(targets[i]).toString(), wikiExtensions))
            candidates += exact.byName.value(spelling);
        answers.append(answer(targets[i], candidates));
        // Positions are kept so that the second pass can fill the gaps in place. A target whose
        // file name exists but whose folders do not fit is a miss as well.
        if (!answers.last())
            misses.append(i);
    }
    if (misses.isEmpty())
        return answers;

    // Second pass, for misses only: the loose key (case, "-"/"_", any extension).
    QSet<QString> keys;
    for (qsizetype index : misses)
        keys.insert(normalize(targets[index]));
    const FileIndex::Matches loose = m_index.matches({}, keys, &WikiTargetIndex::normalize, roots);
    for (qsizetype index : misses)
        answers[index] = answer(targets[index], loose.byKey.value(normalize(targets[index])));
    return answers;
}

std::optional<QString> WikiTargetIndex::lookupWikiTarget(const QString &target, const QStringList &inRoots,
                                                         const QString &fromDocument,
                                                         const QStringList &wikiExtensions) const
{
    return lookupWikiTargets({target}, inRoots, fromDocument, wikiExtensions).value(0);
}

// With "/n/a/Note.md" and "/n/b/note.txt" indexed, both names have the key "note", so the first
// file's target starts from "a/Note.md" rather than "Note.md".
QString WikiTargetIndex::generateWikiTarget(const QString &filePath, const QStringList &inRoots,
                                            const QStringList &wikiExtensions) const
{
    const QString path = PathUtils::resolvedPath(filePath);
    const QStringList roots = resolvedAll(inRoots);
    const QString name = PathUtils::lastPathComponent(path).toString();
    const QString key = normalize(name);
    const FileIndex::Matches loose = m_index.matches({}, {key}, &WikiTargetIndex::normalize, roots);
    QString target = name;
    // The file counts itself when indexed, so two hits mean that another file shares its key.
    if (loose.byKey.value(key).size() >= 2) {
        // Skips the root and the slash after it; a file outside the roots keeps its bare name.
        if (const std::optional<QString> fileRoot = root(path, roots))
            target = path.mid(fileRoot->size() + 1);
    }
    return PathUtils::stripExtension(target, wikiExtensions);
}

} // namespace Zorvel
