#pragma once

#include "ZorvelFiles/FileTree/FileTree_p.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace FileTreeTestSupport {

// A temporary folder with helpers to lay out files, and canonical paths into it.
class Folder {
public:
    explicit Folder(const QString &base = QString())
        : m_dir(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/tree-XXXXXX")
                               : base + QStringLiteral("/tree-XXXXXX"))
    {
        m_root = QDir(m_dir.path()).canonicalPath();
    }
    const QString &root() const { return m_root; }
    QString path(const QString &relative) const { return relative.isEmpty() ? m_root : m_root + u'/' + relative; }
    QUrl url(const QString &relative = QString()) const { return QUrl::fromLocalFile(path(relative)); }
    // Creates folders for a path ending in "/", files (with parents) otherwise.
    void make(const QStringList &relatives) const
    {
        for (const QString &relative : relatives) {
            if (relative.endsWith(u'/')) {
                QDir().mkpath(path(relative.chopped(1)));
                continue;
            }
            QDir().mkpath(path(relative).section(u'/', 0, -2));
            QFile file(path(relative));
            file.open(QIODevice::WriteOnly);
            file.write(relative.toUtf8());
        }
    }
    bool exists(const QString &relative) const { return QFileInfo::exists(path(relative)); }

private:
    QTemporaryDir m_dir;
    QString m_root;
};

// Every emission of a tree: the snapshot and the mode.
struct Emissions {
    QList<Zorvel::FileTree::Snapshot> snapshots;
    QList<Zorvel::ApplyMode> modes;

    void attach(Zorvel::FileTree &tree)
    {
        tree.setOnEmit([this](const Zorvel::FileTree::Snapshot &snapshot, Zorvel::ApplyMode mode) {
            snapshots.append(snapshot);
            modes.append(mode);
        });
    }
    qsizetype count() const { return modes.size(); }
    void clear()
    {
        snapshots.clear();
        modes.clear();
    }
};

// A tree over folders of a fresh layout, listed once; emissions are recorded
// from then on. Unpack it with `auto &[top, scanner, tree, emissions] = fixture;`.
struct LoadedTree {
    Folder top;
    Zorvel::FileScanner scanner;
    Zorvel::FileTree tree;
    Emissions emissions;

    // `roots` are relative to the folder ("" is the folder itself).
    LoadedTree(const QStringList &layout, const QStringList &roots, Zorvel::FileScanner *otherScanner = nullptr,
               Zorvel::FileWatcher *watcher = nullptr, Zorvel::FileIndex *index = nullptr)
        : tree(laidOut(top, layout, roots), watcher, otherScanner ? otherScanner : &scanner, index)
    {
        tree.rescan();
        emissions.attach(tree);
    }

private:
    static QList<QUrl> laidOut(const Folder &top, const QStringList &layout, const QStringList &roots)
    {
        top.make(layout);
        QList<QUrl> urls;
        for (const QString &root : roots)
            urls << top.url(root);
        return urls;
    }
};

// The names of a row list; folders carry a trailing "/".
inline QStringList names(const QList<Zorvel::FileRow> &rows)
{
    QStringList result;
    for (const Zorvel::FileRow &row : rows)
        result << row.name + (row.isDirectory ? QStringLiteral("/") : QString());
    return result;
}

// The row of a path under one root, searched through the tree's folder lookup.
inline std::optional<Zorvel::FileRow> rowAt(Zorvel::FileTree &tree, const QString &path, qsizetype rootIndex = 0)
{
    const QString parent = path.section(u'/', 0, -2);
    const QString name = path.section(u'/', -1);
    std::optional<Zorvel::FileRow> found;
    Zorvel::FileTreePrivate::get(tree)->withChildren(parent, rootIndex, [&](QList<Zorvel::FileRow> &rows) {
        for (const Zorvel::FileRow &row : rows) {
            if (row.name == name)
                found = row;
        }
    });
    return found;
}

} // namespace FileTreeTestSupport
