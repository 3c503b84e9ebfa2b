#include "ZorvelFiles/FileIndex/IndexPaths.h"

#include "ZorvelFiles/PathUtils.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace Zorvel::IndexPaths {

bool isBelow(const QString &path, const QString &folder)
{
    if (folder.endsWith(u'/')) // only the file-system root
        return path.size() > folder.size() && path.startsWith(folder);
    return path.size() > folder.size() + 1 && path.startsWith(folder) && path[folder.size()] == u'/';
}

QString join(const QString &folder, const QString &name)
{
    return PathUtils::joinedPath(folder, name);
}

std::pair<QString, QString> split(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {QString(), path};
    if (slash == 0)
        return {QStringLiteral("/"), path.mid(1)};
    return {path.left(slash), path.mid(slash + 1)};
}

QString resolved(const QString &path)
{
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), buffer))
        return QFile::decodeName(buffer);
    return path;
}

namespace {

// Maps a UTF-16 unit so that unit order equals code-point order: surrogates
// (U+10000 and above) sort after every other BMP unit.
inline char16_t codePointOrder(char16_t unit)
{
    if (unit >= 0xD800 && unit < 0xE000)
        return char16_t(unit + 0x2000);
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    return unit;
}

} // namespace

bool codePointLess(const QString &a, const QString &b)
{
    const qsizetype length = std::min(a.size(), b.size());
    const char16_t *left = reinterpret_cast<const char16_t *>(a.utf16());
    const char16_t *right = reinterpret_cast<const char16_t *>(b.utf16());
    for (qsizetype i = 0; i < length; ++i) {
        if (left[i] != right[i])
            return codePointOrder(left[i]) < codePointOrder(right[i]);
    }
    return a.size() < b.size();
}

void sortByCodePoint(QStringList &paths)
{
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(paths.size()));
    bool surrogates = false;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Text without combining marks or other characters from U+0300 on is
        // already in NFC; only the rest pays for normalising.
        const QString &path = paths[i];
        const bool simple = std::all_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x300; });
        keys.emplace_back(simple ? path : path.normalized(QString::NormalizationForm_C), i);
        if (!simple)
            surrogates = surrogates || std::any_of(keys.back().first.cbegin(), keys.back().first.cend(),
                                                   [](QChar c) { return c.isSurrogate(); });
    }
    // UTF-16 order is code-point order unless characters beyond U+FFFF occur.
    const auto less = [surrogates](const std::pair<QString, qsizetype> &a, const std::pair<QString, qsizetype> &b) {
        return surrogates ? codePointLess(a.first, b.first) : a.first < b.first;
    };
    std::stable_sort(keys.begin(), keys.end(), less);
    QStringList sorted;
    sorted.reserve(paths.size());
    for (const auto &key : keys)
        sorted.append(paths[key.second]);
    paths = std::move(sorted);
}

} // namespace Zorvel::IndexPaths
