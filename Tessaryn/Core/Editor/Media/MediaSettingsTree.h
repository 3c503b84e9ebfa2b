#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Tessaryn {

// One row of the media settings preview: a file or folder with its indentation.
struct MediaTreeRow {
    enum class Role { root, document, exampleDocument, newMedia, linked, webRoot, newFolder };

    QString id;   // "/"-joined names below the tree's top; "" for the root; the folder path for an outside top
    int depth = 0;
    QString name; // a folder's name ends with "/"
    bool isFolder = false;
    std::optional<Role> role;
    bool highlighted = false; // on the landing path
    bool dimmed = false;      // a context row

    friend bool operator==(const MediaTreeRow &, const MediaTreeRow &) = default;
};

// The flat, indented rows of the small file tree that previews where new media land.
namespace MediaSettingsTree {

// Which rows of the landing path are lit: the file, the file and its folder, the whole path.
enum class Lit { file, fileAndFolder, wholePath };

struct Entry {
    QString name;
    bool isFolder = false;
    friend bool operator==(const Entry &, const Entry &) = default;
};

struct Inputs {
    QString rootName;                       // the root folder's name
    std::optional<QString> documentPath;    // root-relative; none without a document inside the root
    QString landingPath;                    // where the new file goes, its name included; may be absolute
    std::optional<QString> webRoot;         // the form's cleaned web root
    std::optional<QString> heldFilePath;    // a dropped file already inside the root, linked where it is
    QList<Entry> documentNeighbours;        // listing of the document's folder
    std::optional<QList<Entry>> landingNeighbours; // listing of the landing folder; none when it does not exist
    Lit lit = Lit::file;
};

QList<MediaTreeRow> rows(const Inputs &inputs);

// Up to `limit` entries of a folder: hidden names left out, in the file browser's
// order, each marked as a folder when it is one (links followed). Empty when unreadable.
QList<Entry> neighbours(const QUrl &folder, int limit);

} // namespace MediaSettingsTree
} // namespace Tessaryn
