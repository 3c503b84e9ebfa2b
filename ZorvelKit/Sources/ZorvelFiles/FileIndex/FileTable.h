#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace Zorvel {

// A flat, sorted view of every file of the index, made on demand and kept
// until the index changes: name lookups become binary searches instead of a
// walk over every node. Each file costs one row (its name shares the tree's
// bytes) plus, once a key function was asked for, one key row.
class FileTable {
public:
    using KeyFunction = QString (*)(const QString &);

    struct Folder {
        QString path;
        QString root;
    };
    struct Row {
        QByteArray name;
        quint32 folder;
    };

    void clear();
    quint32 addFolder(const QString &path, const QString &root);
    void addFile(const QByteArray &name, quint32 folder) { m_rows.append(Row{name, folder}); }
    // Sorts the rows; call once all files are added.
    void finish();

    // Full paths of the files named `name` (UTF-8) under one of `roots`.
    void collectByName(const QByteArray &name, const QSet<QString> &roots, QSet<QString> &into) const;
    // Full paths of the files whose name `keyFunction` maps to `key`.
    void collectByKey(const QString &key, KeyFunction keyFunction, const QSet<QString> &roots,
                      QSet<QString> &into);

private:
    void ensureKeys(KeyFunction keyFunction);
    QString pathOf(const Row &row) const;

    struct KeyRow {
        size_t hash;
        quint32 row;
    };

    QList<Folder> m_folders;
    QList<Row> m_rows;
    KeyFunction m_keyFunction = nullptr;
    QList<KeyRow> m_keyRows;
};

} // namespace Zorvel
