/*
 * Tests names and paths against an extension list, glob rules and a switch for dot names.
 * includes() joins the first two, while hidesPath() answers for the third alone, so a caller that
 * wants all of them asks both. The ready-made filters are built on first use and shared by
 * reference.
 */
#include "ZorvelFiles/FileFilter.h"

#include "ZorvelFiles/PathUtils.h"

#include <fnmatch.h>

namespace Zorvel {

FileFilter::FileFilter(std::optional<QSet<QString>> allowedExtensions, bool hidesHidden,
                       QList<Rule> excludeRules)
    : allowedExtensions(std::move(allowedExtensions))
    , hidesHidden(hidesHidden)
    , excludeRules(std::move(excludeRules))
{
}

const FileFilter &FileFilter::markdownEditor()
{
    static const FileFilter filter(QSet<QString>{"md", "markdown", "txt", "text"}, true);
    return filter;
}

const FileFilter &FileFilter::excludingHidden()
{
    static const FileFilter filter(std::nullopt, true);
    return filter;
}

const FileFilter &FileFilter::unfiltered()
{
    static const FileFilter filter(std::nullopt, false);
    return filter;
}

bool FileFilter::Rule::excludes(QStringView name, bool) const
{
    if (patterns.isEmpty())
        return false;
    const QByteArray utf8 = name.toUtf8();
    for (const QString &pattern : patterns) {
        // Without flags "*" also matches "/" and a leading ".", so "*.tmp" excludes "x/a.tmp" as
        // well as ".tmp".
        if (fnmatch(pattern.toUtf8().constData(), utf8.constData(), 0) == 0)
            return true;
    }
    return false;
}

bool FileFilter::admitsExtension(QStringView name) const
{
    if (!allowedExtensions)
        return true;
    const QStringView extension = PathUtils::pathExtension(name);
    // A name without an extension passes only when the set itself lists an empty one.
    if (extension.isEmpty())
        return allowedExtensions->contains(QString());
    // The set is small; comparing case-insensitively avoids a lower-cased copy
    // per listed file.
    for (const QString &allowed : *allowedExtensions) {
        if (allowed.size() == extension.size()
            && extension.compare(allowed, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool FileFilter::includes(QStringView name, bool isDirectory) const
{
    // Directories skip the extension test only; the rules below can still exclude them.
    if (!isDirectory && !admitsExtension(name))
        return false;
    for (const Rule &rule : excludeRules) {
        if (rule.excludes(name, isDirectory))
            return false;
    }
    return true;
}

bool FileFilter::hidesPath(QStringView path) const
{
    if (!hidesHidden)
        return false;
    bool atComponentStart = true;
    for (const QChar c : path) {
        if (c == u'.' && atComponentStart)
            return true;
        // In "a/.git" the "/" sets this and the "." after it hides the path; in "a.b/c" the "."
        // follows "a" and does not.
        atComponentStart = c == u'/';
    }
    return false;
}

} // namespace Zorvel
