/*
 * Builds the preview tree and flattens it into indented rows. rows() puts the document and its
 * neighbours, a file held in place, the landing path with its neighbours and the web root into one
 * Node tree, so a path named by several inputs becomes a single row. The order of these steps
 * matters, because later ones can light, dim or relabel nodes made by earlier ones. neighbours()
 * produces listings in the form that rows() takes as input.
 */
#include "Core/Editor/Media/MediaSettingsTree.h"

#include "Core/FilePicker/SearchTexts.h"
#include "ZorvelFiles/PathUtils.h"
#include "ZorvelFiles/FileScanner/DirectoryListing.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>

namespace Tessaryn::MediaSettingsTree {

using namespace Qt::StringLiterals;
using Role = MediaTreeRow::Role;

namespace {

QStringList components(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

struct Node {
    QString name;
    bool isFolder = false;
    QString path;
    // Children are owned through pointers, so a Node that rows() holds on to, such as the landing
    // folder, stays valid while more nodes are added.
    std::map<QString, std::unique_ptr<Node>> children;
    std::optional<Role> role;
    bool highlighted = false;
    bool dimmed = false;

    Node *child(const QString &childName) const
    {
        const auto it = children.find(childName);
        return it == children.end() ? nullptr : it->second.get();
    }

    // The node of the last component, made (as a folder for every component but the
    // last, which is `leafIsFolder`) where missing; existing nodes keep their kind.
    Node *insert(const QStringList &parts, bool leafIsFolder)
    {
        Node *node = this;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString &part = parts[i];
            Node *next = node->child(part);
            if (!next) {
                auto made = std::make_unique<Node>();
                made->name = part;
                // The root's path is empty, so inserting x/y makes the ids x and x/y without a
                // leading slash.
                made->path = node->path.isEmpty() ? part : node->path + u'/' + part;
                made->isFolder = i + 1 < parts.size() || leafIsFolder;
                next = made.get();
                node->children.emplace(part, std::move(made));
            }
            node = next;
        }
        return node;
    }

    // Emits a node before its children, depth first, with folders ahead of files on each level and
    // names in collator order. Names the collator holds equal stay in the map's key order, thanks
    // to the stable sort.
    void flatten(int depth, QList<MediaTreeRow> &rows) const
    {
        rows.append({path, depth, isFolder ? name + u'/' : name, isFolder, role, highlighted, dimmed});
        std::vector<const Node *> ordered;
        for (const auto &entry : children)
            ordered.push_back(entry.second.get());
        QCollator &collator = Zorvel::DirectoryListing::nameCollator();
        std::stable_sort(ordered.begin(), ordered.end(), [&](const Node *a, const Node *b) {
            if (a->isFolder != b->isFolder)
                return a->isFolder;
            return collator.compare(a->name, b->name) < 0;
        });
        for (const Node *node : ordered)
            node->flatten(depth + 1, rows);
    }
};

// A node with a role stands for something of its own, so a listing that meets it again leaves it
// undimmed.
void dimIfPlain(Node *node)
{
    if (!node->role)
        node->dimmed = true;
}

void light(Node *node)
{
    node->highlighted = true;
    node->dimmed = false;
}

} // namespace

QList<MediaTreeRow> rows(const Inputs &in)
{
    Node root;
    root.name = in.rootName;
    root.isFolder = true;
    root.role = Role::root;

    QString documentFolder;
    if (in.documentPath) {
        root.insert(components(*in.documentPath), false)->role = Role::document;
        documentFolder = Zorvel::PathUtils::splitPath(*in.documentPath).first;
    }
    // Comes after the document is inserted, whose role then keeps it from being dimmed when its
    // own folder's listing contains it.
    for (const Entry &entry : in.documentNeighbours)
        dimIfPlain(root.insert(components(documentFolder) << entry.name, entry.isFolder));
    if (!in.documentPath && !root.child(u"document.md"_s))
        root.insert({u"document.md"_s}, false)->role = Role::exampleDocument;

    if (in.heldFilePath) {
        Node *held = root.insert(components(*in.heldFilePath), false);
        held->role = Role::linked;
        light(held);
    }

    std::unique_ptr<Node> outside;
    // An absolute landing path is not placed below the root. It becomes a second top, appended
    // after the main tree, and its folder is lit whatever in.lit says.
    if (in.landingPath.startsWith(u'/')) {
        const QString folder = Zorvel::PathUtils::splitPath(in.landingPath).first;
        outside = std::make_unique<Node>();
        outside->name = SearchTexts::abbreviatingHome(folder, QDir::homePath());
        outside->isFolder = true;
        outside->path = folder;
        outside->highlighted = true;
        if (!in.heldFilePath) {
            const QString file = in.landingPath.mid(in.landingPath.lastIndexOf(u'/') + 1);
            auto made = std::make_unique<Node>();
            made->name = file;
            made->path = folder + u'/' + file;
            made->role = Role::newMedia;
            made->highlighted = true;
            outside->children.emplace(file, std::move(made));
        }
    } else {
        const QStringList parts = components(in.landingPath);
        const qsizetype n = parts.size();
        // For x/y/pic.png n is 3: step 0 is x, step 1 the landing folder y, step 2 the file.
        // Lit::fileAndFolder lights steps 1 and 2, Lit::wholePath all three. With a held file the
        // walk stops after y, as that file already has its row.
        const QStringList walked = in.heldFilePath ? parts.mid(0, n - 1) : parts;
        if (n == 1 && in.lit != Lit::file)
            root.highlighted = true;
        Node *node = &root;
        Node *landingFolder = nullptr;
        for (qsizetype i = 0; i < walked.size(); ++i) {
            node = node->insert({walked[i]}, i < n - 1);
            if (i == n - 1 || in.lit == Lit::wholePath || (in.lit == Lit::fileAndFolder && i == n - 2))
                light(node);
            if (i == n - 2)
                landingFolder = node;
        }
        if (!in.heldFilePath && !walked.isEmpty())
            node->role = Role::newMedia;

        // A listing shows that the folder exists; without one it is marked as new. The root never
        // gets that mark, since landingFolder is null when the file lands there.
        if (in.landingNeighbours) {
            Node *parent = landingFolder ? landingFolder : &root;
            for (const Entry &entry : *in.landingNeighbours)
                dimIfPlain(parent->insert({entry.name}, entry.isFolder));
        } else if (landingFolder) {
            landingFolder->role = Role::newFolder;
        }
    }

    // A web root of "." is the root, which already has its row, and an absolute one has no place
    // below it. A role set by an earlier step wins over this one.
    if (in.webRoot && *in.webRoot != u"." && !in.webRoot->startsWith(u'/')) {
        Node *web = root.insert(components(*in.webRoot), true);
        if (!web->role)
            web->role = Role::webRoot;
    }

    QList<MediaTreeRow> result;
    root.flatten(0, result);
    if (outside)
        outside->flatten(0, result);
    return result;
}

QList<Entry> neighbours(const QUrl &folder, int limit)
{
    const QString path = folder.toLocalFile();
    QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::NoSort);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString &name) { return name.startsWith(u'.'); }),
                names.end());
    QCollator &collator = Zorvel::DirectoryListing::nameCollator();
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    QList<Entry> result;
    // Cutting after the sort keeps the first names in display order. A negative limit would make
    // mid() return the whole list, hence the floor of zero.
    for (const QString &name : names.mid(0, std::max(0, limit)))
        result.append({name, QFileInfo(Zorvel::PathUtils::joinedPath(path, name)).isDir()});
    return result;
}

} // namespace Tessaryn::MediaSettingsTree
