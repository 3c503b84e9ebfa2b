/*
 * Finds files by exact name or by folded key through binary search over sorted arrays. Folders and
 * files are added first, then the rows are sorted once, and only after that do lookups give right
 * answers. Key rows are made at the first key lookup and point at file rows by position, so any
 * change to the rows has to go through a clear, which drops both arrays together.
 */
#include "ZorvelFiles/FileIndex/FileTable.h"

#include "ZorvelFiles/PathUtils.h"

#include <algorithm>

namespace Zorvel {

void FileTable::clear()
{
    m_folders.clear();
    m_rows.clear();
    m_keyFunction = nullptr;
    m_keyRows.clear();
}

// The returned number is the folder's position in the list, which every row added for it stores;
// folders must therefore keep their order.
quint32 FileTable::addFolder(const QString &path, const QString &root)
{
    m_folders.append(Folder{path, root});
    return quint32(m_folders.size() - 1);
}

void FileTable::finish()
{
    std::sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return a.name < b.name; });
    m_rows.squeeze();
    m_folders.squeeze();
}

QString FileTable::pathOf(const Row &row) const
{
    return PathUtils::joinedPath(m_folders.at(row.folder).path, QString::fromUtf8(row.name));
}

void FileTable::collectByName(const QByteArray &name, const QSet<QString> &roots, QSet<QString> &into) const
{
    // The search compares row with name and name with row, so the generic comparator tells by type
    // which side holds the row.
    const auto [first, last] = std::equal_range(
        m_rows.cbegin(), m_rows.cend(), name,
        [](const auto &a, const auto &b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, Row>)
                return a.name < b;
            else
                return a < b.name;
        });
    for (auto it = first; it != last; ++it) {
        if (roots.contains(m_folders.at(it->folder).root))
            into.insert(pathOf(*it));
    }
}

// Keys of one function are held at a time: asking with another function folds and sorts every row
// again.
void FileTable::ensureKeys(KeyFunction keyFunction)
{
    if (m_keyFunction == keyFunction)
        return;
    m_keyRows.clear();
    m_keyRows.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_keyRows.append(KeyRow{qHash(keyFunction(QString::fromUtf8(m_rows.at(i).name))), quint32(i)});
    std::sort(m_keyRows.begin(), m_keyRows.end(), [](const KeyRow &a, const KeyRow &b) { return a.hash < b.hash; });
    m_keyFunction = keyFunction;
}

void FileTable::collectByKey(const QString &key, KeyFunction keyFunction, const QSet<QString> &roots,
                             QSet<QString> &into)
{
    ensureKeys(keyFunction);
    const size_t hash = qHash(key);
    // Lands on the first row of the run with this hash; the loop then walks the run to its end.
    auto it = std::lower_bound(m_keyRows.cbegin(), m_keyRows.cend(), hash,
                               [](const KeyRow &row, size_t wanted) { return row.hash < wanted; });
    for (; it != m_keyRows.cend() && it->hash == hash; ++it) {
        const Row &row = m_rows.at(it->row);
        // Equal hashes are checked against the key itself.
        if (roots.contains(m_folders.at(row.folder).root) && keyFunction(QString::fromUtf8(row.name)) == key)
            into.insert(pathOf(row));
    }
}

} // namespace Zorvel
